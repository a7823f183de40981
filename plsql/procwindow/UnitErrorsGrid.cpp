#include "plsql/procwindow/UnitErrorsGrid.h"

#include "shell/mdichild/ObjectErrorsTable.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSplitter>

namespace {

constexpr int kAttributeExtraWidth = 3;
constexpr int kAttributeMaxWidth = 300;
constexpr int kShownHeight = 110;

} // namespace

UnitErrorsGrid::UnitErrorsGrid(QWidget *parent)
    : DataGrid(parent)
{
    CreateObjectErrorsTable(m_errors);
    const std::pair<const char *, const char *> titles[] = {
        {"ATTRIBUTE", "Attribute"}, {"LINE", "Line"}, {"POSITION", "Position"}, {"TEXT", "Text"}};
    for (const auto &[field, title] : titles) {
        Field &column = m_errors.fieldByName(QString::fromLatin1(field));
        column.setDisplayLabel(QString::fromLatin1(title));
        column.setReadOnly(true);
    }
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDataSet(&m_errors);
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QAbstractItemView::doubleClicked, this, &UnitErrorsGrid::jumpRequested);
    hide();
}

void UnitErrorsGrid::showWhenFilled()
{
    const bool appears = isHidden() && !m_errors.isEmpty();
    setVisible(!m_errors.isEmpty());
    if (isHidden())
        return;
    // The text keeps most of the room: the grid comes in a few rows high.
    if (auto *splitter = qobject_cast<QSplitter *>(parentWidget()); appears && splitter && splitter->count() == 2)
        splitter->setSizes({std::max(splitter->height() - kShownHeight, kShownHeight), kShownHeight});
    const int attribute = m_errors.fieldByName(QStringLiteral("ATTRIBUTE")).index();
    resizeColumnToContents(attribute);
    setColumnWidth(attribute, std::min(columnWidth(attribute) + kAttributeExtraWidth, kAttributeMaxWidth));
}

bool UnitErrorsGrid::hasErrors() const
{
    const int attribute = m_errors.fieldByName(QStringLiteral("ATTRIBUTE")).index();
    for (int row = 0; row < m_errors.recordCount(); ++row) {
        if (m_errors.valueAt(row, attribute).toString().toLower() == u"error")
            return true;
    }
    return false;
}

void UnitErrorsGrid::keyPressEvent(QKeyEvent *event)
{
    DataGrid::keyPressEvent(event);
    if (!event->text().isEmpty())
        Q_EMIT jumpRequested();
}
