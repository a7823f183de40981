/*
 * Builds the window of the data compare as three tabs with Back and Next buttons that switch
 * between them. The first tab holds two equal source panels with a narrow column of buttons
 * between them; it has no layout, so an event filter on the page places its parts whenever it is
 * resized. createSource makes both panels the same way, which lets the copy handlers carry a value
 * from left to right directly.
 */
#include "tools/compare/TFrmCompareData.h"

#include "platform/editor/SyntaxEditor.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The values are tab indexes, so their order must be that of the addTab calls in the constructor.
enum DataPage { pgDataSources, pgDataOptions, pgDataDifferences };

constexpr int kMiddleWidth = 40;
constexpr int kButtonsHeight = 40;

} // namespace

TFrmCompareData::TFrmCompareData()
    : TFrmMDIChild(QStringLiteral("Compare Data"), cftInSecondThread)
    , PCMain(new QTabWidget(this))
    , PanelMiddle(nullptr)
    , m_sourcesPage(nullptr)
{
    setObjectName(QStringLiteral("FrmCompareData"));
    setWindowTitle(QStringLiteral("Compare Data"));
    PCMain->addTab(createSourcesPage(), QStringLiteral("Step 1: Select Data Sources"));
    PCMain->addTab(createStepPage({pageButton(QStringLiteral("<  Back"), pgDataSources),
                                   pageButton(QStringLiteral("Next  >"), pgDataDifferences)}),
                   QStringLiteral("Step 2: Options"));
    PCMain->addTab(createStepPage({new QPushButton(QStringLiteral("Compare"), this),
                                   pageButton(QStringLiteral("<  Back"), pgDataOptions)}),
                   QStringLiteral("Step 3: Differences"));
    PCMain->setCurrentIndex(pgDataSources);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PCMain);
}

QPushButton *TFrmCompareData::pageButton(const QString &caption, int page)
{
    auto *button = new QPushButton(caption, this);
    // The page is found by number at the click, so a button may be made before the tab it leads to
    // exists.
    connect(button, &QPushButton::clicked, this, [this, page] { PCMain->setCurrentIndex(page); });
    return button;
}

QWidget *TFrmCompareData::createStepPage(const QList<QPushButton *> &buttons)
{
    auto *page = new QWidget(this);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *button : buttons)
        row->addWidget(button);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    // Attaching the row to the page's layout also makes the page the parent of the buttons, which
    // were created as children of the window.
    layout->addLayout(row);
    return page;
}

// The returned struct holds plain pointers. The widgets belong to the panel and the panel to
// parent, so copying the struct into Left or Right shares them and frees nothing.
CompareDataSource TFrmCompareData::createSource(QWidget *parent, const QString &name)
{
    CompareDataSource source;
    source.panel = new QWidget(parent);
    source.panel->setObjectName(name);
    source.connection = new QComboBox(source.panel);
    source.objectType = new QComboBox(source.panel);
    source.objectType->addItems({QStringLiteral("Table"), QStringLiteral("View"), QStringLiteral("Materialized View")});
    source.objectOwner = new QLineEdit(source.panel);
    source.objectName = new QLineEdit(source.panel);
    source.whereClause = new SyntaxEditor(source.panel);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(source.objectName, 1);
    nameRow->addWidget(new QPushButton(QStringLiteral("..."), source.panel));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Connection:"), source.connection);
    form->addRow(QStringLiteral("Object Type:"), source.objectType);
    form->addRow(QStringLiteral("Object Owner:"), source.objectOwner);
    form->addRow(QStringLiteral("Object Name:"), nameRow);
    auto *layout = new QVBoxLayout(source.panel);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Where Clause: (optional)"), source.panel));
    layout->addWidget(source.whereClause, 1);
    return source;
}

QWidget *TFrmCompareData::createSourcesPage()
{
    m_sourcesPage = new QWidget(this);
    Left = createSource(m_sourcesPage, QStringLiteral("PanelLeft"));
    Right = createSource(m_sourcesPage, QStringLiteral("PanelRight"));
    PanelMiddle = new QWidget(m_sourcesPage);
    auto *middle = new QVBoxLayout(PanelMiddle);
    middle->setContentsMargins(4, 30, 4, 4);
    for (int i = 0; i < 5; ++i) {
        auto *button = new QPushButton(QStringLiteral(">"), PanelMiddle);
        // 32 pixels: the column's 40 less the 4 pixel margin on either side.
        button->setFixedWidth(kMiddleWidth - 8);
        middle->addWidget(button);
        MiddleButtons.append(button);
    }
    middle->addStretch(1);
    connect(MiddleButtons[1], &QPushButton::clicked, this, &TFrmCompareData::btnCopyObjectTypeClick);
    connect(MiddleButtons[4], &QPushButton::clicked, this, &TFrmCompareData::btnCopyWhereClauseClick);
    QPushButton *next = pageButton(QStringLiteral("Next  >"), pgDataOptions);
    // arrangeSources looks the button up by name among the page's children, so it needs both the
    // new parent and the object name.
    next->setParent(m_sourcesPage);
    next->setObjectName(QStringLiteral("btnNext"));
    // Installed last, when everything that arrangeSources moves has been created.
    m_sourcesPage->installEventFilter(this);
    return m_sourcesPage;
}

bool TFrmCompareData::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sourcesPage && event->type() == QEvent::Resize)
        arrangeSources(*m_sourcesPage);
    return TFrmMDIChild::eventFilter(watched, event);
}

void TFrmCompareData::arrangeSources(QWidget &page)
{
    // A page 1000 wide and 640 high gives panels of 480 by 600 at x 0 and 520, with the middle
    // column at 480. An odd width leaves one pixel free at the right edge.
    const int panelWidth = page.width() / 2 - kMiddleWidth / 2;
    const int height = page.height() - kButtonsHeight;
    Left.panel->setGeometry(0, 0, panelWidth, height);
    PanelMiddle->setGeometry(panelWidth, 0, kMiddleWidth, height);
    Right.panel->setGeometry(panelWidth + kMiddleWidth, 0, panelWidth, height);
    auto *next = page.findChild<QPushButton *>(QStringLiteral("btnNext"));
    next->adjustSize();
    // Eight pixels from the right edge and centred in the strip under the panels: a button 24 high
    // on a page 640 high sits at y 608.
    next->move(page.width() - next->width() - 8, height + (kButtonsHeight - next->height()) / 2);
}

void TFrmCompareData::btnCopyObjectTypeClick()
{
    // The index can be copied because createSource gives both boxes the same items in the same
    // order.
    Right.objectType->setCurrentIndex(Left.objectType->currentIndex());
}

void TFrmCompareData::btnCopyWhereClauseClick()
{
    Right.whereClause->setText(Left.whereClause->text());
}

void ShowCompareData()
{
    auto *window = new TFrmCompareData;
    window->ShowInMainWindow();
}
