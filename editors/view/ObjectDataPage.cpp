/*
 * Runs a query and shows its rows in a result frame that is created by the first query and reused
 * by later ones.
 */
#include "editors/view/ObjectDataPage.h"

#include "core/messages/Messages.h"
#include "sqlwindows/TFrmQuerySelectResult.h"

#include <QApplication>
#include <QScopeGuard>
#include <QVBoxLayout>

ObjectDataPage::ObjectDataPage(TFrmMDIChild &editor, OracleSession &session) : m_editor(editor), m_session(session)
{
    setObjectName(QStringLiteral("TSData"));
    // showQuery casts layout() to this type, so the layout has to exist before the first query.
    new QVBoxLayout(this);
}

void ObjectDataPage::showQuery(const QString &sql)
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Restores the cursor on each way out, the early return after a failed open included.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    if (!FrmData) {
        FrmData = new TFrmQuerySelectResult(this, tqsrSelect);
        FrmData->setObjectName(QStringLiteral("FrmData"));
        FrmData->FrmSQLWindow = &m_editor;
        FrmData->LoadPreferences();
        FrmData->ShowExtHorzScrollBar();
        FrmData->result().setSession(&m_session);
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, FrmData, 1);
    }
    QuerySelectResult &result = FrmData->result();
    result.PrepareRun(sql);
    try {
        result.SmartQuery.open();
    } catch (const std::exception &error) {
        ShowErrorMsg(QString::fromUtf8(error.what()));
        // The column setup below needs an open query, so a failed one stops here.
        return;
    }
    result.InitVisibleFields();
    FrmData->UpdateSelectAttrib();
    FrmData->InitQueryColumnsInfo();
}
