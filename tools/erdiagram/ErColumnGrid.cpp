/*
 * Measures the columns from a data set, draws the whole list once into a pixmap and answers paint
 * events by copying from it. fitToRows has to be called after the rows change: it works out
 * m_widths, resizes the widget and drops the picture, which the next paintEvent has render
 * rebuild. The data set is held by reference, so it must outlive the widget.
 */
#include "tools/erdiagram/ErColumnGrid.h"

#include "platform/data/DataSet.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {

// The values serve as field indexes in the data set and as indexes into kGridTitles and m_widths,
// so all of them must keep the same order.
enum GridColumn { gcKey, gcColumn, gcDatatype, gcNullable, gcComment, gcCount };

const char *const kGridTitles[gcCount] = {"Key", "Column", "Datatype", "Nullable", "Comment"};

constexpr int kCellPadding = 6;

} // namespace

ErColumnGrid::ErColumnGrid(const DataSet &rows, QWidget *parent)
    : QWidget(parent)
    , m_rows(rows)
{
    setObjectName(QStringLiteral("DBGridTable"));
    // Qt does not erase the background before painting, so the picture has to cover every pixel;
    // render fills it completely first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ErColumnGrid::fitToRows(bool showComment)
{
    m_showComment = showComment;
    const QFontMetrics metrics = fontMetrics();
    const int checkWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth);
    m_widths.clear();
    for (int column = 0; column < gcCount; ++column) {
        int width = metrics.horizontalAdvance(QString::fromLatin1(kGridTitles[column]));
        for (int row = 0; row < m_rows.recordCount(); ++row) {
            // The nullable flag is drawn as a check box, so the indicator's width counts and not
            // that of its text.
            width = std::max(width, column == gcNullable ? checkWidth
                                                         : metrics.horizontalAdvance(m_rows.valueAt(row, column).toString()));
        }
        // Padding goes on both sides: a widest text of 40 pixels gives a column of 52.
        m_widths.append(width + 2 * kCellPadding);
    }
    // Zero marks a hidden column. The entry stays in the list so that the later indexes hold, and
    // columnsWidth and render skip it.
    if (!m_showComment)
        m_widths[gcComment] = 0;
    setFixedSize(columnsWidth(), RowHeight * (m_rows.recordCount() + 1));
    // The size may come out unchanged while the contents differ, so the picture is dropped
    // explicitly.
    m_picture = QPixmap();
    update();
}

int ErColumnGrid::columnsWidth() const
{
    int width = 0;
    // The extra pixel is the line that render draws after each column: widths of 52, 30 and 0 make
    // 53 + 31 = 84.
    for (int column : m_widths)
        width += column > 0 ? column + 1 : 0;
    return width;
}

void ErColumnGrid::paintEvent(QPaintEvent *event)
{
    if (m_picture.isNull() || m_picture.deviceIndependentSize().toSize() != size())
        render();
    QPainter painter(this);
    // The source rectangle is in the picture's device pixels: at a ratio of 2, an area at (10, 16)
    // is read from (20, 32).
    painter.drawPixmap(event->rect(), m_picture, QRectF(event->rect().topLeft() * m_picture.devicePixelRatio(),
                                                        event->rect().size() * m_picture.devicePixelRatio()));
}

void ErColumnGrid::render()
{
    const qreal ratio = devicePixelRatioF();
    m_picture = QPixmap(size() * ratio);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(palette().color(QPalette::Base));
    QPainter painter(&m_picture);
    const QColor line = palette().color(QPalette::Mid);
    painter.fillRect(QRect(0, 0, width(), RowHeight), palette().color(QPalette::Button));
    QStyleOptionButton check;
    check.initFrom(this);
    const int checkSize = style()->pixelMetric(QStyle::PM_IndicatorWidth);
    int x = 0;
    for (int column = 0; column < gcCount; ++column) {
        // value() gives 0 past the end of the list, so no column is drawn before the first
        // fitToRows.
        const int width = m_widths.value(column);
        if (width == 0)
            continue;
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(QRect(x + kCellPadding, 0, width - kCellPadding, RowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::fromLatin1(kGridTitles[column]));
        for (int row = 0; row < m_rows.recordCount(); ++row) {
            const QRect cell(x, RowHeight * (row + 1), width, RowHeight);
            if (column == gcNullable) {
                check.rect = QRect(cell.center().x() - checkSize / 2, cell.center().y() - checkSize / 2, checkSize, checkSize);
                check.state = QStyle::State_Enabled
                              | (m_rows.valueAt(row, column).toBool() ? QStyle::State_On : QStyle::State_Off);
                style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, &painter, this);
                continue;
            }
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(cell.adjusted(kCellPadding, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             m_rows.valueAt(row, column).toString());
        }
        x += width;
        painter.setPen(line);
        painter.drawLine(x, 0, x, height());
        ++x;
    }
    painter.setPen(line);
    // Each line lies on the last pixel of the row above it: three rows give lines at 15, 31 and
    // 47, and none under the last row.
    for (int row = 1; row <= m_rows.recordCount(); ++row)
        painter.drawLine(0, RowHeight * row - 1, width(), RowHeight * row - 1);
}
