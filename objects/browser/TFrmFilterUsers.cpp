#include "objects/browser/TFrmFilterUsers.h"

#include "core/messages/Messages.h"
#include "core/sqltext/StatementText.h"
#include "platform/oracle/query/OracleQuery.h"
#include "shell/datamodules/TDM.h"
#include "shell/datamodules/TDM_SPR.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include "platform/editor/Scintilla.h"

TFrmFilterUsers *FrmFilterUsers = nullptr;

namespace {

QsciScintilla *newSqlEditor(const QString &name, QWidget *parent)
{
    auto *editor = new QsciScintilla(parent);
    editor->setObjectName(name);
    editor->setUtf8(true);
    editor->setMarginWidth(1, 0);
    return editor;
}

} // namespace

TFrmFilterUsers::TFrmFilterUsers(QWidget *parent)
    : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmFilterUsers"));
    setWindowTitle(QStringLiteral("Users Filter"));
    resize(560, 420);

    auto *pages = new QTabWidget(this);
    SMWhereClause = newSqlEditor(QStringLiteral("SMWhereClause"), pages);
    SMOrderByClause = newSqlEditor(QStringLiteral("SMOrderByClause"), pages);
    pages->addTab(SMWhereClause, QStringLiteral("Where clause"));
    pages->addTab(SMOrderByClause, QStringLiteral("Order by clause"));

    auto *defaults = new QGroupBox(QStringLiteral("Default Users"), this);
    EDefualtUser = new QLineEdit(defaults);
    EDefualtUser->setObjectName(QStringLiteral("EDefualtUser"));
    auto *defaultsLayout = new QVBoxLayout(defaults);
    defaultsLayout->addWidget(EDefualtUser);
    defaultsLayout->addWidget(new QLabel(QStringLiteral("The application chooses the first available."), defaults));
    defaultsLayout->addWidget(
        new QLabel(QStringLiteral("You can specify several users with semicolon (;) delimiter"), defaults));
    defaultsLayout->addWidget(new QLabel(QStringLiteral("example:") + QStringLiteral("  SCOTT;SYSTEM;PUBLIC"), defaults));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmFilterUsers::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addWidget(defaults);
    layout->addWidget(buttons);

    LoadSetup();
    FrmFilterUsers = this;
}

UsersFilter TFrmFilterUsers::filter() const
{
    return {EDefualtUser->text(), SMWhereClause->text(), SMOrderByClause->text()};
}

void TFrmFilterUsers::LoadSetup()
{
    std::optional<UsersFilter> stored;
    try {
        stored = UsersFilter::load(UsersFilter::fileName());
    } catch (const std::exception &) {
        // An unreadable file leaves the fields as they were.
        return;
    }
    const UsersFilter filter = stored ? *stored : UsersFilter::builtIn();
    EDefualtUser->setText(filter.defaultUsers);
    SMWhereClause->setText(filter.whereClause);
    SMOrderByClause->setText(filter.orderByClause);
}

void TFrmFilterUsers::SaveSetup()
{
    filter().save(UsersFilter::fileName());
}

void TFrmFilterUsers::DoChangeUsersFilterForDataSet()
{
    if (!DM_SPR)
        return;
    DM_SPR->QUsers.close();
    DM_SPR->QUsers.setSql(Delete__Comments(filter().listStatement()));
}

void TFrmFilterUsers::btnOKClick()
{
    EDefualtUser->setText(EDefualtUser->text().trimmed());
    const QString statement = filter().listStatement();
    OracleQuery &query = DM->OraQuery1;
    query.close();
    query.setSql(statement);
    try {
        query.open();
    } catch (const std::exception &error) {
        query.close();
        ShowErrorMsg(QStringLiteral("SQL statement with errors:\n") + QString::fromLocal8Bit(error.what())
                     + QStringLiteral("\n\n") + statement);
        return;
    }
    query.close();
    try {
        SaveSetup();
    } catch (const std::exception &error) {
        ShowErrorMsg(QString::fromLocal8Bit(error.what()));
        return;
    }
    accept();
}

void TFrmFilterUsers::done(int result)
{
    TBaseForm::done(result);
    // Edits that OK did not keep are forgotten.
    if (result != QDialog::Accepted)
        LoadSetup();
}
