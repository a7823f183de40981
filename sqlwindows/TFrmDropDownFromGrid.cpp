#include "sqlwindows/TFrmDropDownFromGrid.h"

#include "platform/data/DataSetModel.h"
#include "platform/data/FieldValue.h"
#include "platform/grid/DataGrid.h"
#include "sqlwindows/ResultColumnCommands.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int maxColumnWidth = 300;

// Kinds a list cell cannot show as text.
bool shownAsText(FieldKind kind)
{
    switch (valueClassOf(kind)) {
    case ValueClass::Bytes:
    case ValueClass::Opaque: return false;
    default:
        return kind != FieldKind::Memo && kind != FieldKind::WideMemo && kind != FieldKind::OraClob
            && kind != FieldKind::FmtMemo;
    }
}

} // namespace

TFrmDropDownFromGrid::TFrmDropDownFromGrid(QWidget *owner)
    : QFrame(owner, Qt::Popup)
    , m_grid(new DataGrid(this))
    , m_search(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FrmDropDownFromGrid"));
    setFrameShape(QFrame::Box);
    m_grid->setObjectName(QStringLiteral("DBGridEhDropDown"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    layout->addWidget(m_search);
    layout->addWidget(m_grid);
    resize(480, 300);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_rows.isActive())
            return;
        if (text.isEmpty()) {
            m_rows.setFilter({});
            return;
        }
        m_rows.setFilter([this, text](const RecordRef &record) {
            for (int field = 0; field < m_rows.fieldCount(); ++field)
                if (m_rows.field(field).isVisible()
                    && displayText(m_rows.field(field).kind(), record.value(field)).contains(text, Qt::CaseInsensitive))
                    return true;
            return false;
        });
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TFrmDropDownFromGrid::SelectValue);
    m_grid->installEventFilter(this);
    m_search->installEventFilter(this);
}

void TFrmDropDownFromGrid::LoadDataSet(DataSet &source)
{
    m_grid->setDataSet(nullptr);
    m_rows.close();
    m_rows.clearFields();
    for (const FieldDef &def : source.fieldDefs())
        m_rows.addField(def);
    m_rows.open();
    m_rows.loadFromDataSet(source);
    QList<int> candidates;
    for (int field = 0; field < m_rows.fieldCount(); ++field) {
        Field &column = m_rows.field(field);
        column.setReadOnly(true);
        column.setVisible(shownAsText(column.kind()));
        if (column.isVisible())
            candidates.append(field);
    }
    for (const int empty : ColumnsAllNull(m_rows, candidates))
        m_rows.field(empty).setVisible(false);
    m_grid->setDataSet(&m_rows);
    m_grid->fitColumns(0, maxColumnWidth);
    if (!m_rows.isEmpty())
        m_rows.first();
}

void TFrmDropDownFromGrid::CustomDropDownFormEhInitForm()
{
    m_search->clear();
    const QVariant current = KeyDataSet && KeyDataSet->isActive() ? KeyDataSet->fieldByName(KeyField).value() : QVariant();
    const bool found = current.isValid() && !current.isNull() && m_rows.locate(KeyFieldNameOnDS, current);
    if (!found && !m_rows.isEmpty())
        m_rows.first();
    if (m_rows.recNo() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(m_rows.recNo() - 1, 0));
}

void TFrmDropDownFromGrid::DropDown(const QPoint &globalPos)
{
    CustomDropDownFormEhInitForm();
    move(globalPos);
    show();
    m_search->setFocus();
}

void TFrmDropDownFromGrid::SelectValue()
{
    if (!KeyDataSet || m_rows.recNo() == 0)
        return;
    const QVariant key = m_rows.fieldByName(KeyFieldNameOnDS).value();
    KeyDataSet->edit();
    KeyDataSet->setValue(KeyDataSet->fieldByName(KeyField).index(), key);
    hide();
}

bool TFrmDropDownFromGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SelectValue();
            return true;
        }
        if (watched == m_search && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            m_grid->setFocus();
            return false;
        }
    }
    return QFrame::eventFilter(watched, event);
}
