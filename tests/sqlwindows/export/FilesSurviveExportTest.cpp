#include "platform/data/DataError.h"
#include "platform/grid/export/GridTextExports.h"
#include "sqlwindows/export/TDBGridEhExportAsDBF.h"
#include "tests/sqlwindows/export/ExportModel.h"
#include "tests/support/FullDisk.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct GridExportKind
{
    const char *name;
    const char *file;
    std::function<std::unique_ptr<TDBGridEhExport>()> make;
};

class FilesSurviveGridExport : public testing::TestWithParam<GridExportKind>
{
};

// A result grid's export over a full disk: the message names the file and the cause, and the former
// export (with its memo and code page files) stays byte for byte.
TEST_P(FilesSurviveGridExport, AFailedExportKeepsTheFormerFileAndNamesIt)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QString::fromLatin1(GetParam().file));
    ExportModel model;
    GetParam().make()->ExportToFile(file, *model.rows({0}, {0, 1}));
    const QMap<QString, QByteArray> before = snapshot(folder.path());

    const ChildOutcome outcome = writeOnFullDisk([&] { GetParam().make()->ExportToFile(file, *model.rows()); });
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("Cannot write the file \"%1").arg(folder.path())))
        << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.endsWith(QStringLiteral("File too large"))) << outcome.message.toStdString();
    EXPECT_EQ(snapshot(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    FilesSurviveEveryExport, FilesSurviveGridExport,
    testing::Values(GridExportKind{"Csv", "rows.csv", [] { return std::make_unique<TDBGridEhExportAsCSV>(); }},
                    GridExportKind{"Dbf", "rows.dbf", [] { return std::make_unique<TDBGridEhExportAsDBF>(); }}),
    [](const testing::TestParamInfo<GridExportKind> &info) { return std::string(info.param.name); });

} // namespace
