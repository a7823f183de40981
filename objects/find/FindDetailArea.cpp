#include "objects/find/FindDetailArea.h"

#include "core/messages/Messages.h"
#include "core/objects/ObjectKinds.h"
#include "objects/find/FindLinesQuery.h"
#include "objects/find/FoundRows.h"
#include "objects/find/HitLinesText.h"
#include "objects/find/TFrmFindDBObjExpndPanel.h"
#include "objects/find/TFrmFindDatabaseObjects.h"

#include <QApplication>
#include <QScrollBar>
#include <algorithm>

namespace {

constexpr int TopGap = 5;

} // namespace

FindDetailArea::FindDetailArea(TFrmFindDatabaseObjects &window, FindLinesQuery &lines, QWidget *parent)
    : QScrollArea(parent)
    , m_window(window)
    , m_lines(lines)
{
    setObjectName(QStringLiteral("SBSrcCode"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildVisiblePanels(); });
    hide();
}

void FindDetailArea::clear()
{
    m_window.SetCurrentSynMemo(nullptr);
    delete takeWidget();
    m_content = nullptr;
    m_panels.clear();
    m_hits.clear();
    m_sourceLines.clear();
    m_row = {};
    hide();
}

bool FindDetailArea::showRow(const FoundRow &row, const QString &connectedUser, int linesPerHit)
{
    clear();
    QList<int> hits = HitLines(row.Lines);
    if (hits.isEmpty())
        return false;
    std::sort(hits.begin(), hits.end());
    const int context = linesPerHit / 2;
    if (!isViewType(row.Type)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            m_sourceLines = m_lines.readForRow({row.Owner, row.Name, row.Type}, connectedUser,
                                               MergedLineRanges(hits, context), m_view);
        } catch (const std::exception &error) {
            QApplication::restoreOverrideCursor();
            ShowErrorMsg(QString::fromUtf8(error.what()));
            return false;
        }
        QApplication::restoreOverrideCursor();
        if (m_sourceLines.isEmpty()) {
            ShowErrorMsg(QStringLiteral("Error: Rows didn't find.\r\nPlease repeat search."));
            return false;
        }
    }
    m_row = row;
    m_hits = hits;
    m_context = context;
    m_panelHeight = linesPerHit * HitLineHeight;
    m_detailHeight = HitDetailHeight(linesPerHit, int(hits.size()));
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("SBSrcCodeContent"));
    m_content->resize(viewport()->width(), m_panelHeight * int(hits.size()) + TopGap);
    setWidget(m_content);
    show();
    buildVisiblePanels();
    return true;
}

void FindDetailArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (!m_content)
        return;
    m_content->resize(viewport()->width(), m_content->height());
    for (TFrmFindDBObjExpndPanel *panel : std::as_const(m_panels))
        panel->setFixedWidth(viewport()->width());
    buildVisiblePanels();
}

void FindDetailArea::buildVisiblePanels()
{
    if (!m_content || m_panelHeight <= 0)
        return;
    const int top = verticalScrollBar()->value();
    const int bottom = top + std::max(viewport()->height(), m_detailHeight);
    const int first = std::max((top - TopGap) / m_panelHeight, 0);
    const int last = std::min((bottom - TopGap) / m_panelHeight, int(m_hits.size()) - 1);
    for (int hit = first; hit <= last; ++hit)
        ensurePanel(hit);
}

TFrmFindDBObjExpndPanel &FindDetailArea::ensurePanel(int hit)
{
    if (TFrmFindDBObjExpndPanel *made = m_panels.value(hit))
        return *made;
    const int linesPerHit = m_panelHeight / HitLineHeight;
    auto *panel = new TFrmFindDBObjExpndPanel(m_window, m_lines, linesPerHit, m_content);
    const int n = m_hits.at(hit);
    const bool view = isViewType(m_row.Type);
    // A view text starts at line 2.
    const int low = std::max(n - m_context, view ? 2 : 1);
    panel->GoLine = n;
    panel->GoLineBottom = n + m_context;
    panel->AView = view ? QString() : m_view;
    panel->AObjectOwner = m_row.Owner;
    panel->AObjectName = m_row.Name;
    panel->AObjectTypeStr = m_row.Type;
    panel->AObjectType = GetObjectTypeFromText(m_row.Type);
    panel->ASource = view ? m_row.Src : QString();
    panel->LabelNo->setText(QString::number(hit + 1));
    panel->setShownText(view ? ViewLinesText(m_row.Src, low, n + m_context) : SourceLinesText(m_sourceLines, low, n + m_context),
                        low);
    panel->setGeometry(0, m_panelHeight * hit + TopGap, viewport()->width(), m_panelHeight);
    panel->show();
    m_panels.insert(hit, panel);
    return *panel;
}
