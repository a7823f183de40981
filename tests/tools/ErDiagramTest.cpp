#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/datamodules/SessionRoutines.h"
#include "shell/mainwindow/MainWindowServices.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/tools/DraggingBrowser.h"
#include "tools/erdiagram/ErDictionary.h"
#include "tools/erdiagram/RelationLineGeometry.h"
#include "tools/erdiagram/TFrmERDiagramObj.h"
#include "tools/erdiagram/TFrmErDiagram.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// ---- line geometry -------------------------------------------------------------------------------

struct GeometryCase
{
    const char *what;
    QRect from;
    int fromPosition;
    QRect to;
    int toPosition;
    QSize label;
    QList<QLine> strokes;
    QPoint labelTopLeft;
};

class RelationLineGeometryTest : public ::testing::TestWithParam<GeometryCase>
{
};

TEST_P(RelationLineGeometryTest, DrawsTheCrowsFootTheStubAndTheLabelBesideTheSegment)
{
    const GeometryCase &c = GetParam();
    const RelationLineGeometry geometry = RelationLine(c.from, c.fromPosition, c.to, c.toPosition, c.label);
    EXPECT_EQ(geometry.strokes, c.strokes) << c.what;
    EXPECT_EQ(geometry.segment, c.strokes.last()) << c.what;
    EXPECT_EQ(geometry.labelTopLeft, c.labelTopLeft) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, RelationLineGeometryTest,
    ::testing::Values(
        // The referenced window lies to the right: the line leaves the right edge, ends at the left one.
        GeometryCase{"referenced to the right", QRect(0, 0, 200, 260), 2, QRect(400, 100, 200, 260), 1, QSize(60, 14),
                     {QLine(222, 67, 200, 67), QLine(222, 67, 200, 59), QLine(224, 67, 200, 75),
                      QLine(378, 150, 400, 150), QLine(222, 66, 378, 150)},
                     // Above the slanting segment's middle (300, 108).
                     QPoint(270, 91)},
        // To the left: the crow's foot stays on the left edge, the referenced end takes the right one.
        GeometryCase{"referenced to the left", QRect(401, 0, 200, 260), 1, QRect(0, 0, 200, 260), 1, QSize(40, 10),
                     {QLine(379, 51, 401, 51), QLine(379, 51, 401, 43), QLine(381, 51, 401, 59), QLine(222, 50, 200, 50),
                      QLine(379, 50, 222, 50)},
                     // (222 - 379) / 2 truncates toward zero: -78; the name stands above the line.
                     QPoint(281, 37)},
        // A key referencing its own table: both ends on the right edge, a loop out to the right with the
        // name right of it.
        GeometryCase{"self-reference", QRect(100, 100, 200, 260), 9, QRect(100, 100, 200, 260), 1, QSize(20, 10),
                     {QLine(322, 279, 300, 279), QLine(322, 279, 300, 271), QLine(324, 279, 300, 287), QLine(322, 150, 300, 150),
                      QLine(322, 278, 322, 150)},
                     QPoint(325, 209)}),
    [](const ::testing::TestParamInfo<GeometryCase> &info) { return std::to_string(info.index); });

// The repaint of a moved line covers every pixel the line and its label paint, and a slanting line
// damages a band along itself, not its bounding box; the reach holds it all.
TEST(RelationLineDamageTest, CoversTheStrokesAndTheLabelInABandAlongThem)
{
    struct Case
    {
        const char *what;
        QRect from;
        QRect to;
        QSize label;
    };
    const Case cases[] = {
        {"level", QRect(0, 0, 200, 260), QRect(400, 0, 200, 260), QSize(60, 14)},
        {"slanting far", QRect(0, 0, 200, 260), QRect(1200, 700, 200, 260), QSize(80, 14)},
        {"steep", QRect(0, 0, 200, 260), QRect(60, 900, 200, 260), QSize(40, 14)},
        {"self-reference", QRect(100, 100, 200, 260), QRect(100, 100, 200, 260), QSize(20, 10)},
    };
    constexpr int penMargin = 2;
    for (const Case &c : cases) {
        const RelationLineGeometry geometry = RelationLine(c.from, 3, c.to, 1, c.label);
        const QRegion damage = RelationLineDamage(geometry, c.label, penMargin);
        for (const QLine &stroke : geometry.strokes) {
            const QPoint delta = stroke.p2() - stroke.p1();
            const int steps = std::max(std::abs(delta.x()), std::abs(delta.y()));
            for (int step = 0; step <= steps; ++step) {
                const QPointF point = QPointF(stroke.p1()) + QPointF(delta) * (steps ? double(step) / steps : 0.0);
                for (const QPoint &pen : {QPoint(-1, -1), QPoint(1, 1), QPoint(-1, 1), QPoint(1, -1)})
                    ASSERT_TRUE(damage.contains(point.toPoint() + pen)) << c.what << " at " << point.x() << "," << point.y();
            }
        }
        EXPECT_TRUE(damage.contains(QRect(geometry.labelTopLeft, c.label))) << c.what;
        const QRect reach = RelationLineReach(c.from, c.to, c.label).adjusted(-penMargin, -penMargin, penMargin, penMargin);
        EXPECT_TRUE(reach.contains(damage.boundingRect())) << c.what;
        if (QLatin1StringView(c.what) == QLatin1StringView("slanting far")) {
            qint64 area = 0;
            for (const QRect &rect : damage)
                area += qint64(rect.width()) * rect.height();
            const QRect box = damage.boundingRect();
            EXPECT_LT(area * 10, qint64(box.width()) * box.height()) << "a tenth of the box at most";
        }
    }
}

TEST(RelationLineRowYTest, ARowBeyondTheWindowsHeightOrNotFoundIsTakenNearTheTop)
{
    const struct
    {
        QRect window;
        int position;
        int y;
    } cases[] = {
        {QRect(0, 10, 100, 260), 1, 10 + 50},  // first column row
        {QRect(0, 10, 100, 260), 13, 10 + 242}, // the last that fits: 242 < 252
        {QRect(0, 10, 100, 260), 14, 10 + 13},  // below the window's bottom
        {QRect(0, 10, 100, 60), 3, 10 + 13},
        {QRect(0, 10, 100, 260), 0, 10 + 34}, // a column not found
    };
    for (const auto &c : cases)
        EXPECT_EQ(RelationLineRowY(c.window, c.position), c.y) << c.position << " in " << c.window.height();
}

// Key names placed together: each clear of the windows and of the names placed before it where
// there is room, so the labels of lines that meet and a self-reference's label stay readable.
TEST(PlaceRelationLabelsTest, LabelsStandClearOfEachOtherAndOfTheWindows)
{
    const QSize label(60, 14);
    const QRect left(0, 0, 100, 200);
    const QRect right(400, 0, 100, 200);
    const QRect self(300, 300, 100, 200);
    const QLine across(122, 50, 378, 50);
    const struct
    {
        const char *what;
        QList<RelationLabel> labels;
        QList<QRect> windows;
    } cases[] = {
        {"a lone line keeps its centred label", {{across, label}}, {left, right}},
        {"two lines meeting in the middle", {{across, label}, {QLine(122, 100, 378, 0), label}}, {left, right}},
        {"three keys between the same two tables", {{across, label}, {across, label}, {across, label}}, {left, right}},
        {"a self-reference's stub runs beside its window", {{QLine(278, 350, 278, 420), label}}, {self}},
        {"a self-reference at the diagram's left edge", {{QLine(122, 50, 122, 120), label}}, {QRect(0, 0, 100, 200)}},
    };
    for (const auto &c : cases) {
        const QList<QPoint> places = PlaceRelationLabels(c.labels, c.windows);
        ASSERT_EQ(places.size(), c.labels.size()) << c.what;
        QList<QRect> boxes;
        for (const QPoint &place : places) {
            const QRect box(place, label);
            EXPECT_GE(box.left(), 0) << c.what;
            for (const QRect &window : c.windows)
                EXPECT_FALSE(box.intersects(window)) << c.what;
            for (const QRect &other : std::as_const(boxes))
                EXPECT_FALSE(box.intersects(other)) << c.what;
            boxes.append(box);
        }
    }
    // A name stands beside its line, never struck through by it: above a level one, right of an upright one.
    EXPECT_EQ(PlaceRelationLabels({{across, label}}, {left, right}).first(), QPoint(250 - 30, 50 - 14 - 3));
    EXPECT_EQ(PlaceRelationLabels({{QLine(600, 50, 600, 250), label}}, {left, right}).first(), QPoint(603, 150 - 7));
}

// ---- the diagram on Demo -------------------------------------------------------------------------

ErObjectRef demoTable(const char *name)
{
    return {wjTable, {QStringLiteral("DEMO"), QString::fromLatin1(name)}};
}

// A line as the test compares it: key, from, to and the two rows.
QString lineText(const TLineERDiag &line)
{
    return QStringLiteral("%1 %2:%3 -> %4:%5")
        .arg(line.KeyName, line.FromPoint->FName)
        .arg(line.FromColumnPosition)
        .arg(line.ToPoint->FName)
        .arg(line.ToColumnPosition);
}

class ErDiagramTest : public DemoMainSession
{
protected:
    void SetUp() override
    {
        DemoMainSession::SetUp();
        diagram = std::make_unique<TFrmErDiagram>();
        diagram->resize(1000, 700);
        diagram->show();
    }

    void TearDown() override
    {
        diagram.reset();
        ObjectBrowserPanel::install(nullptr);
        DemoMainSession::TearDown();
    }

    QSet<QString> lineTexts() const
    {
        QSet<QString> texts;
        for (const TLineERDiag &line : diagram->lines())
            texts.insert(lineText(line));
        return texts;
    }

    // Red pixels of the diagram's surface as painted now.
    int redPixels() const
    {
        QApplication::processEvents();
        const QImage image = diagram->PBErDiag->grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                red += image.pixelColor(x, y) == QColor(Qt::red);
        }
        return red;
    }

    // No window covers another, and each leaves room beside it for a line and its name.
    void expectNoOverlap() const
    {
        const QList<TFrmERDiagramObj *> &windows = diagram->objects();
        for (qsizetype i = 0; i < windows.size(); ++i) {
            EXPECT_GE(windows[i]->x(), 0);
            EXPECT_GE(windows[i]->y(), 0);
            for (qsizetype j = i + 1; j < windows.size(); ++j)
                EXPECT_FALSE(windows[i]->geometry().adjusted(-40, -20, 40, 20).intersects(windows[j]->geometry()))
                    << windows[i]->FName.toStdString() << " and " << windows[j]->FName.toStdString();
        }
    }

    std::unique_ptr<TFrmErDiagram> diagram;
};

const QSet<QString> kFourLines = {
    // EMPLOYEES: MANAGER_ID is row 10, DEPARTMENT_ID 11, JOB_ID 7; every key references row 1.
    QStringLiteral("EMP_MANAGER_FK EMPLOYEES:10 -> EMPLOYEES:1"),
    QStringLiteral("EMP_DEPT_FK EMPLOYEES:11 -> DEPARTMENTS:1"),
    QStringLiteral("EMP_JOB_FK EMPLOYEES:7 -> JOBS:1"),
    QStringLiteral("DEPT_LOC_FK DEPARTMENTS:4 -> LOCATIONS:1"),
};

TEST_F(ErDiagramTest, FourTablesGiveFourWindowsCascadingAndFourLinesWithTheKeyMarked)
{
    diagram->InitTableData({demoTable("LOCATIONS"), demoTable("DEPARTMENTS"), demoTable("JOBS"), demoTable("EMPLOYEES")});

    ASSERT_EQ(diagram->objects().size(), 4);
    expectNoOverlap();
    EXPECT_EQ(lineTexts(), kFourLines);

    const TFrmERDiagramObj &employees = *diagram->findObject({QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES")});
    EXPECT_EQ(employees.caption(), u"DEMO.EMPLOYEES");
    const MemTable &columns = employees.MT_Table;
    ASSERT_EQ(columns.recordCount(), 11);
    const int key = columns.fieldByName(QStringLiteral("Key")).index();
    const int name = columns.fieldByName(QStringLiteral("Column")).index();
    const int type = columns.fieldByName(QStringLiteral("Datatype")).index();
    const int nullable = columns.fieldByName(QStringLiteral("Nullable")).index();
    EXPECT_EQ(columns.valueAt(0, key).toString(), u"PK");
    EXPECT_EQ(columns.valueAt(0, name).toString(), u"EMPLOYEE_ID");
    EXPECT_EQ(columns.valueAt(0, type).toString(), u"NUMBER(6)");
    EXPECT_FALSE(columns.valueAt(2, nullable).toBool()); // LAST_NAME is NOT NULL
    EXPECT_TRUE(columns.valueAt(1, nullable).toBool());
    for (int row = 1; row < columns.recordCount(); ++row)
        EXPECT_TRUE(columns.valueAt(row, key).toString().isEmpty()) << row;
    // EMPLOYEES has column comments, JOBS none: only the first shows the column.
    EXPECT_TRUE(employees.commentShown());
    EXPECT_FALSE(diagram->findObject({QStringLiteral("DEMO"), QStringLiteral("JOBS")})->commentShown());
    EXPECT_LE(employees.width(), TFrmERDiagramObj::DesignedClientWidth + 2);

    // Spread out, the four key names (EMPLOYEES' manager a self-reference) stand clear of each other
    // and of every window.
    const QPoint spots[] = {{40, 20}, {440, 20}, {40, 400}, {560, 400}};
    for (int i = 0; i < 4; ++i)
        diagram->objects()[i]->move(spots[i]);
    QList<QRect> labels;
    for (const TLineERDiag &line : diagram->lines()) {
        const QRect box(diagram->lineGeometry(line).labelTopLeft, line.LabelSize);
        for (const TFrmERDiagramObj *window : diagram->objects())
            EXPECT_FALSE(box.intersects(window->geometry())) << line.KeyName.toStdString();
        for (const QRect &other : std::as_const(labels))
            EXPECT_FALSE(box.intersects(other)) << line.KeyName.toStdString();
        labels.append(box);
    }
}

TEST_F(ErDiagramTest, TheSameLinesComeInWhateverOrderTheTablesAreDropped)
{
    const QList<QList<ErObjectRef>> orders[] = {
        {{demoTable("EMPLOYEES")}, {demoTable("DEPARTMENTS"), demoTable("LOCATIONS"), demoTable("JOBS")}},
        {{demoTable("LOCATIONS")}, {demoTable("DEPARTMENTS")}, {demoTable("JOBS")}, {demoTable("EMPLOYEES")}},
        {{demoTable("EMPLOYEES")}, {demoTable("JOBS")}, {demoTable("DEPARTMENTS")}, {demoTable("LOCATIONS")}},
        // A table dropped again adds neither a window nor a line.
        {{demoTable("EMPLOYEES"), demoTable("JOBS")}, {demoTable("LOCATIONS"), demoTable("DEPARTMENTS"), demoTable("EMPLOYEES")}},
    };
    for (const QList<QList<ErObjectRef>> &drops : orders) {
        diagram->ClearERDiagram();
        for (const QList<ErObjectRef> &drop : drops)
            diagram->InitTableData(drop);
        EXPECT_EQ(diagram->objects().size(), 4);
        // Each drop finds a free place beside the windows before it.
        expectNoOverlap();
        EXPECT_EQ(diagram->lines().size(), 4);
        EXPECT_EQ(lineTexts(), kFourLines);
    }
}

// EMPLOYEES alone: its manager key is a loop out of its right edge, drawn in red with its name beside it.
TEST_F(ErDiagramTest, ASelfReferenceIsDrawnAsALoopBesideItsTable)
{
    diagram->InitTableData({demoTable("EMPLOYEES")});
    ASSERT_EQ(diagram->lines().size(), 1);
    const TFrmERDiagramObj &employees = *diagram->objects().first();
    const RelationLineGeometry geometry = diagram->lineGeometry(diagram->lines().first());
    for (const QLine &stroke : geometry.strokes) {
        EXPECT_GE(std::min(stroke.x1(), stroke.x2()), employees.geometry().right()) << "right of the window";
    }
    EXPECT_NE(geometry.segment.y1(), geometry.segment.y2()) << "the loop has a height";
    const QRect label(geometry.labelTopLeft, diagram->lines().first().LabelSize);
    EXPECT_FALSE(label.intersects(employees.geometry()));
    EXPECT_GT(label.left(), geometry.segment.x1()) << "the name stands beside the loop, not on it";

    QApplication::processEvents();
    const QImage image = diagram->PBErDiag->grab().toImage();
    const QPoint middle = (geometry.segment.p1() + geometry.segment.p2()) / 2;
    EXPECT_EQ(image.pixelColor(middle), QColor(Qt::red));
}

TEST_F(ErDiagramTest, OneDropRunsOneStatementPerKindAlsoOverMoreThanAThousandPairs)
{
    QList<ErName> names;
    for (int i = 0; i < 1000; ++i)
        names.append({QStringLiteral("DEMO"), QStringLiteral("MISSING_%1").arg(i)});
    names.append({QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES")});
    database->journal().clear();

    const ErDictionaryRead read = ReadErDictionary(dm->OraSessionMain, names);

    EXPECT_EQ(read.columns.value({QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES")}).size(), 11);
    EXPECT_EQ(read.columns.size(), 1);
    // Columns, keys, key columns.
    const QStringList statements = database->journal().statements().filter(QStringLiteral("all_"));
    EXPECT_EQ(statements.size(), 3) << statements.join(u'\n').left(2000).toStdString();
    EXPECT_EQ(ErTupleCondition(QStringLiteral("a, b"), QList<QStringList>(1001, {QStringLiteral("X"), QStringLiteral("Y")}))
                  .count(QStringLiteral(" in (")),
              2);
}

TEST_F(ErDiagramTest, HidingAWindowTakesItsLinesAndClearTakesEverything)
{
    diagram->InitTableData({demoTable("LOCATIONS"), demoTable("DEPARTMENTS"), demoTable("JOBS"), demoTable("EMPLOYEES")});
    diagram->findObject({QStringLiteral("DEMO"), QStringLiteral("DEPARTMENTS")})->HideClick();
    EXPECT_EQ(lineTexts(), QSet<QString>({QStringLiteral("EMP_MANAGER_FK EMPLOYEES:10 -> EMPLOYEES:1"),
                                          QStringLiteral("EMP_JOB_FK EMPLOYEES:7 -> JOBS:1")}));
    EXPECT_EQ(diagram->objects().size(), 3);
    EXPECT_EQ(diagram->findObject({QStringLiteral("DEMO"), QStringLiteral("DEPARTMENTS")}), nullptr);

    // Shown again, it gets its lines back, both ways.
    diagram->InitTableData({demoTable("DEPARTMENTS")});
    EXPECT_EQ(lineTexts(), kFourLines);

    // The close button of the title bar hides as "Hide" does.
    TFrmERDiagramObj &jobs = *diagram->findObject({QStringLiteral("DEMO"), QStringLiteral("JOBS")});
    QTest::mouseClick(&jobs, Qt::LeftButton, {}, QPoint(jobs.width() - 14, 13));
    EXPECT_EQ(diagram->findObject({QStringLiteral("DEMO"), QStringLiteral("JOBS")}), nullptr);
    EXPECT_EQ(diagram->lines().size(), 3);

    diagram->btnClear->click();
    EXPECT_TRUE(diagram->lines().isEmpty());
    EXPECT_TRUE(diagram->objects().isEmpty());
    EXPECT_EQ(redPixels(), 0);
}

TEST_F(ErDiagramTest, TheSwitchesRemoveTheLabelsAndTheLinesButKeepTheWindows)
{
    diagram->InitTableData({demoTable("LOCATIONS"), demoTable("DEPARTMENTS")});
    // Apart, so that the line runs between them.
    diagram->findObject({QStringLiteral("DEMO"), QStringLiteral("LOCATIONS")})->move(500, 300);
    const int withLabels = redPixels();
    diagram->CBFKNames->setChecked(false);
    const int withoutLabels = redPixels();
    diagram->CBRelations->setChecked(false);

    EXPECT_GT(withoutLabels, 0);
    EXPECT_GT(withLabels, withoutLabels);
    EXPECT_EQ(redPixels(), 0);
    EXPECT_EQ(diagram->objects().size(), 2);
    EXPECT_EQ(diagram->lines().size(), 1);
}

TEST_F(ErDiagramTest, MovingAWindowRepaintsWhereItsLinesWereAndAre)
{
    // What the window shows: its backing store once the repaints due are done, which only the damaged
    // parts reach.
    const auto shown = [this] {
        QApplication::processEvents();
        return diagram->screen()->grabWindow(diagram->winId()).toImage();
    };
    diagram->InitTableData({demoTable("LOCATIONS"), demoTable("DEPARTMENTS")});
    TFrmERDiagramObj &locations = *diagram->findObject({QStringLiteral("DEMO"), QStringLiteral("LOCATIONS")});
    locations.move(650, 380);
    const QImage there = shown();
    // Back across, within the canvas reached before (a grown canvas repaints whole): the slanting line
    // and its label move far.
    locations.move(90, 300);
    const QImage here = shown();
    // Nothing of the old line is left behind: the picture equals a fresh paint.
    diagram->PBErDiag->update();
    EXPECT_EQ(here, shown());
    EXPECT_NE(here, there);
}

TEST_F(ErDiagramTest, ANameWithAQuoteIsFoundAndAnObjectWithoutColumnsIsThirtyHigh)
{
    ExecuteSQLCommandDM(QStringLiteral("create table \"O'BRIEN\" (id number(4) primary key)"));
    diagram->InitTableData({demoTable("O'BRIEN"), demoTable("NO_SUCH_TABLE")});

    const TFrmERDiagramObj &quoted = *diagram->findObject({QStringLiteral("DEMO"), QStringLiteral("O'BRIEN")});
    ASSERT_EQ(quoted.MT_Table.recordCount(), 1);
    EXPECT_EQ(quoted.MT_Table.valueAt(0, 0).toString(), u"PK");
    const TFrmERDiagramObj &missing = *diagram->findObject({QStringLiteral("DEMO"), QStringLiteral("NO_SUCH_TABLE")});
    EXPECT_EQ(missing.height(), 30 + TFrmERDiagramObj::TitleHeight + 2);
}

TEST_F(ErDiagramTest, ABrowserDropAddsTablesAndViewsOnly)
{
    auto browser = std::make_unique<DraggingBrowser>();
    browser->objects = {{wjProcedure, QStringLiteral("DEMO"), QStringLiteral("PRINT_DEPARTMENT"), {}, {}},
                        {wjTable, QStringLiteral("DEMO"), QStringLiteral("JOBS"), {}, {}},
                        {wjView, QStringLiteral("DEMO"), QStringLiteral("EMP_DETAILS_VIEW"), {}, {}}};
    ObjectBrowserPanel::install(std::move(browser));
    QMimeData mime;
    mime.setData(kNodesMime, "1");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(diagram->PBErDiag, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(diagram->PBErDiag, &drop);

    ASSERT_EQ(diagram->objects().size(), 2);
    EXPECT_EQ(diagram->objects()[0]->caption(), u"DEMO.JOBS");
    EXPECT_EQ(diagram->objects()[1]->caption(), u"DEMO.EMP_DETAILS_VIEW");
    EXPECT_EQ(diagram->objects()[1]->FObjTypeIg, wjView);

    QMimeData text;
    text.setText(QStringLiteral("JOBS"));
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    refused.ignore();
    QCoreApplication::sendEvent(diagram->PBErDiag, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

} // namespace

// A drop while a run holds the window's session reads nothing then: its tables come when the run has ended.
using SessionBusyErDiagram = ErDiagramTest;

TEST_F(SessionBusyErDiagram, ADropBehindARunOnTheSessionIsReadWhenTheRunHasEnded)
{
    auto run = std::make_unique<SessionRunScope>(diagram->windowSession(), QStringLiteral("SQL Window 1"));
    diagram->DragDropOnERDiagram({{wjTable, QStringLiteral("DEMO"), QStringLiteral("JOBS"), {}, {}}});
    EXPECT_TRUE(diagram->objects().isEmpty());
    run.reset();
    QCoreApplication::processEvents(); // the run's end is told from the event loop
    ASSERT_EQ(diagram->objects().size(), 1);
    EXPECT_EQ(diagram->objects().first()->FName, QStringLiteral("JOBS"));
}
