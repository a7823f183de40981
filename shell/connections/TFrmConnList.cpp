#include "shell/connections/TFrmConnList.h"

#include "core/data/TMemTableEhHelper.h"
#include "platform/data/MemTable.h"
#include "shell/connections/ConnectionController.h"
#include "shell/connections/ConnectionsGridModel.h"
#include "shell/connections/ConnectionsTable.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

TFrmConnList *FrmConnList = nullptr;

namespace {

const QString ListText = QStringLiteral("DBAndDirect");
const QString InUse = QStringLiteral("ImgInd");

} // namespace

TFrmConnList::TFrmConnList(ConnectionController &controller, QWidget *parent)
    : QDockWidget(QStringLiteral("Connections"), parent)
    , ESearch(new QLineEdit(this))
    , DBGridConnList(new QTableView(this))
    , m_controller(controller)
    , m_table(std::make_unique<MemTable>())
{
    setObjectName(QStringLiteral("FrmConnList"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    for (FieldDef def : m_controller.connections().MT_Connections().fieldDefs()) {
        if (def.name == ListText)
            def.size = 700;
        m_table->addField(def);
    }
    m_table->addField({InUse, FieldKind::Integer});
    m_table->open();

    ESearch->setObjectName(QStringLiteral("ESearch"));
    ESearch->setPlaceholderText(QStringLiteral(" Search..."));
    ESearch->setClearButtonEnabled(true);
    connect(ESearch, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Typed letters turn upper case; the search ignores case either way.
        if (text != text.toUpper())
            ESearch->setText(text.toUpper());
    });

    m_model = new ConnectionsGridModel(*m_table, {ListText}, this);
    connect(ESearch, &QLineEdit::textChanged, m_model, &ConnectionsGridModel::setSearchText);
    DBGridConnList->setObjectName(QStringLiteral("DBGridConnList"));
    DBGridConnList->setModel(m_model);
    DBGridConnList->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridConnList->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridConnList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridConnList->horizontalHeader()->hide();
    DBGridConnList->horizontalHeader()->setStretchLastSection(true);
    DBGridConnList->verticalHeader()->hide();
    DBGridConnList->setShowGrid(false);
    connect(DBGridConnList, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { connectRow(index.row()); });

    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(ESearch);
    layout->addWidget(DBGridConnList);
    setWidget(content);
    resize(250, height());

    // Every edit of the stored connections and every connect shows at once.
    connect(&m_controller.connections(), &ConnectionsTable::changed, this, &TFrmConnList::UpdateConnListFromDS);
    connect(&m_controller, &ConnectionController::connectionChanged, this, &TFrmConnList::UpdateConnListFromDS);
}

TFrmConnList::~TFrmConnList()
{
    if (FrmConnList == this)
        FrmConnList = nullptr;
}

void TFrmConnList::showEvent(QShowEvent *event)
{
    QDockWidget::showEvent(event);
    UpdateConnListFromDS();
}

void TFrmConnList::UpdateConnListFromDS()
{
    if (!isVisible())
        return;
    const QModelIndex current = DBGridConnList->currentIndex();
    const QString remembered = current.isValid() ? m_model->data(current).toString() : QString();
    {
        const ControlsDisabled quiet(*m_table);
        TMemTableEhHelper::LoadFromDS(*m_table, m_controller.connections().MT_Connections());
        const int inUseId = m_controller.isConnected() ? m_controller.CurrentDBConnectionID() : ConnectionController::ConnectingId;
        const QList<ConnectionRecord> records = m_controller.connections().records();
        for (int row = 0; row < records.size(); ++row) {
            m_table->setRecNo(row + 1);
            m_table->edit();
            m_table->fieldByName(ListText).setValue(records[row].listText());
            m_table->fieldByName(InUse).setValue(records[row].id == inUseId ? 0 : -1);
            m_table->post();
        }
    }
    QModelIndex select = m_model->index(0, 0);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->index(row, 0).data().toString() == remembered)
            select = m_model->index(row, 0);
    }
    DBGridConnList->setCurrentIndex(select);
    DBGridConnList->resizeColumnsToContents();
}

void TFrmConnList::connectRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    if (!index.isValid())
        return;
    const int id = m_table->valueAt(m_model->dataSetRow(index), m_table->fieldByName(QStringLiteral("ID")).index()).toInt();
    m_controller.connectStored(id);
}
