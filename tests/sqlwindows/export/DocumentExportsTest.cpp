#include "platform/dbf/DbfWriter.h"
#include "platform/grid/export/GridDocumentExports.h"
#include "platform/grid/export/GridSpreadsheetExports.h"
#include "sqlwindows/export/TDBGridEhExportAsDBF.h"
#include "sqlwindows/export/TDBGridEhExportAsXML.h"
#include "sqlwindows/export/TDBGridEhExportForINClause.h"
#include "tests/sqlwindows/export/ExportModel.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gmock/gmock.h>
#include <shapefil.h>
#include <unzip.h>

namespace {

using ::testing::HasSubstr;

std::string xmlError(const QString &text)
{
    QXmlStreamReader reader(text);
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString().toStdString() : std::string();
}

TEST(XmlExport, WellFormedWithValidNamesAndEscapedText)
{
    ExportModel model;
    model.table.close();
    model.table.clearFields();
    model.table.addField({QStringLiteral("ID"), FieldKind::Integer});
    model.table.addField({QStringLiteral("1st name"), FieldKind::String, 20});
    model.table.addField({QStringLiteral("PIC"), FieldKind::Blob});
    model.table.addField({QStringLiteral("ROWID"), FieldKind::String, 18});
    model.table.open();
    model.table.appendRow({1, QStringLiteral("<a & 'b' \"c\">\r\n\x01"), QByteArray("x"), QStringLiteral("AAA")});
    model.table.appendRow({QVariant(), QVariant(), QVariant(), QStringLiteral("AAB")});
    TDBGridEhExportAsXML xml;
    auto rows = model.rows();
    const QString text = xml.ExportToText(*rows);
    EXPECT_EQ(text, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Root>\r\n"
                                   "<Item><ID>1</ID><_1st_name name=\"1st name\">&lt;a &amp; &apos;b&apos; &quot;c&quot;&gt;&#13;\n\uFFFD"
                                   "</_1st_name></Item>\r\n"
                                   "<Item><ID></ID><_1st_name name=\"1st name\"></_1st_name></Item>\r\n</Root>\r\n"));
    EXPECT_EQ(xmlError(text), "");
    QXmlStreamReader reader(text);
    while (!reader.atEnd() && !(reader.isStartElement() && reader.name() == QLatin1String("_1st_name")))
        reader.readNext();
    EXPECT_EQ(reader.readElementText(), QStringLiteral("<a & 'b' \"c\">\r\n\uFFFD"));
}

TEST(InClauseExport, OneValueALineOrTuplesForSeveralColumns)
{
    ExportModel model;
    TDBGridEhExportForINClause in({});
    auto rows = model.rows({0, 1}, {0});
    EXPECT_EQ(in.ExportToText(*rows), QStringLiteral("ID in (\r\n1,\r\n2)"));
    rows = model.rows({}, {0, 1});
    EXPECT_EQ(in.ExportToText(*rows), QStringLiteral("((ID, NAME) in (\r\n(1, 'O''Brien; \"Bob\"'),\r\n(2, 'a'||chr(13)||chr(10)||'b'||chr(10)||'c'))"
                                                     "\r\nor (ID = 3 and NAME is null))"));
}

TEST(DocumentExports, HtmlAndRtfEscapeWhatTheirMarkupWouldRead)
{
    ExportModel model;
    TDBGridEhExportAsHTML html;
    auto rows = model.rows({0, 1}, {0, 1});
    const QString page = html.ExportToText(*rows);
    EXPECT_THAT(page.toStdString(), HasSubstr("<meta charset=\"utf-8\">"));
    EXPECT_THAT(page.toStdString(), HasSubstr("<tr><th>ID</th><th>NAME</th></tr>"));
    EXPECT_THAT(page.toStdString(), HasSubstr("<tr><td align=\"right\">1</td><td>O'Brien; &quot;Bob&quot;</td></tr>"));
    EXPECT_THAT(page.toStdString(), HasSubstr("<td>a<br>b<br>c</td>"));

    model.table.appendRow({4, QStringLiteral("{x}\\y\tЖ")});
    TDBGridEhExportAsRTF rtf;
    rows = model.rows({3}, {0, 1});
    const QString document = rtf.ExportToText(*rows);
    EXPECT_TRUE(document.startsWith(QStringLiteral("{\\rtf1\\ansi")));
    EXPECT_THAT(document.toStdString(), HasSubstr("\\pard\\intbl \\{x\\}\\\\y\\tab \\u1046?\\cell"));
    EXPECT_TRUE(document.endsWith(QStringLiteral("\\row\r\n}\r\n")));
    for (const QChar c : document)
        ASSERT_LT(c.unicode(), 0x80);
}

TEST(SpreadsheetExports, XmlSpreadsheetKeepsTypes)
{
    ExportModel model;
    TDBGridEhExportAsXLS xls;
    auto rows = model.rows({0, 2}, {0, 1, 2, 4});
    const QString book = xls.ExportToText(*rows);
    EXPECT_EQ(xmlError(book), "");
    EXPECT_THAT(book.toStdString(), HasSubstr("<Cell><Data ss:Type=\"Number\">1</Data></Cell>"));
    EXPECT_THAT(book.toStdString(), HasSubstr("<Data ss:Type=\"String\">O&apos;Brien; &quot;Bob&quot;</Data>"));
    // 19 significant digits would not survive a spreadsheet number: kept as text.
    EXPECT_THAT(book.toStdString(), HasSubstr("<Data ss:Type=\"String\">12345678901234567.25</Data>"));
    EXPECT_THAT(book.toStdString(), HasSubstr("<Cell ss:StyleID=\"dt\"><Data ss:Type=\"DateTime\">2010-01-05T00:00:00.000</Data>"));
    EXPECT_THAT(book.toStdString(), HasSubstr("<Row><Cell><Data ss:Type=\"Number\">3</Data></Cell><Cell/><Cell/><Cell/></Row>"));
}

QByteArray zipEntry(const QString &zipFile, const char *entry)
{
    unzFile zip = unzOpen64(QFile::encodeName(zipFile).constData());
    if (!zip)
        return {};
    QByteArray content;
    if (unzLocateFile(zip, entry, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[4096];
        int read = 0;
        while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            content.append(buffer, read);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return content;
}

TEST(SpreadsheetExports, XlsxIsAZipWithASheetOfTypedCells)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("rows.xlsx"));
    ExportModel model;
    TDBGridEhExportAsXLSX xlsx;
    auto rows = model.rows({}, {0, 1, 3, 4});
    xlsx.ExportToFile(file, *rows);
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
    const QByteArray sheet = zipEntry(file, "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_THAT(sheet.toStdString(), HasSubstr("<c r=\"A2\"><v>1</v></c>"));
    EXPECT_THAT(sheet.toStdString(), HasSubstr("<c r=\"C2\"><v>1.5</v></c>"));
    EXPECT_THAT(sheet.toStdString(), HasSubstr("<is><t>O'Brien; \"Bob\"</t></is>"));
    // 2010-01-05 is day 40183 of the spreadsheet calendar, written as a number with a date format.
    EXPECT_THAT(sheet.toStdString(), ::testing::ContainsRegex("<c r=\"D2\" s=\"[0-9]+\"><v>40183</v></c>"));
    EXPECT_THAT(sheet.toStdString(), ::testing::Not(HasSubstr("r=\"C4\"")));

    // A failed export leaves the former file as it was.
    auto broken = model.rows();
    xlsx.rowWritten = [](qint64) { return false; };
    EXPECT_THROW(xlsx.ExportToFile(file, *broken), ExportBroken);
    EXPECT_FALSE(zipEntry(file, "xl/worksheets/sheet1.xml").isEmpty());
}

TEST(DbfExport, FieldNamesAreCutToTenAndMadeUnique)
{
    EXPECT_EQ(DbfFieldNames({QStringLiteral("A_VERY_LONG_NAME_1"), QStringLiteral("a_very_long_name_2"), QStringLiteral("Имя"),
                             QStringLiteral("ID"), QStringLiteral("id")}),
              QStringList({QStringLiteral("A_VERY_LON"), QStringLiteral("A_VERY_L_1"), QStringLiteral("___"), QStringLiteral("ID"),
                           QStringLiteral("ID_1")}));
}

TEST(DbfExport, ReadBackByAnIndependentReader)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("rows.dbf"));
    ExportModel model;
    TDBGridEhExportAsDBF dbf;
    auto rows = model.rows();
    dbf.ExportToFile(file, *rows);

    DBFHandle handle = DBFOpen(QFile::encodeName(file).constData(), "rb");
    ASSERT_TRUE(handle);
    const auto close = qScopeGuard([handle] { DBFClose(handle); });
    EXPECT_EQ(DBFGetRecordCount(handle), 3);
    struct Expected
    {
        const char *name;
        DBFFieldType type;
        int width, decimals;
    };
    // Text wider than a character field could hold in UTF-8 goes to the memo file; PIC is binary.
    const Expected fields[] = {
        {"ID", FTDouble, 20, 0},     {"NAME", FTString, 10, 0},  {"AMOUNT", FTDouble, 31, 10},
        {"RATE", FTDouble, 31, 10},  {"HIRED", FTString, 23, 0}, {"MOMENT", FTString, 23, 0},
        {"NOTE", FTString, 10, 0},   {"ROWID", FTString, 54, 0},
    };
    ASSERT_EQ(DBFGetFieldCount(handle), int(std::size(fields)));
    for (int i = 0; i < DBFGetFieldCount(handle); ++i) {
        char name[12] = {};
        int width = 0, decimals = 0;
        EXPECT_EQ(DBFGetFieldInfo(handle, i, name, &width, &decimals), fields[i].type) << fields[i].name;
        EXPECT_STREQ(name, fields[i].name);
        EXPECT_EQ(width, fields[i].width) << fields[i].name;
        EXPECT_EQ(decimals, fields[i].decimals) << fields[i].name;
    }
    EXPECT_EQ(DBFGetNativeFieldType(handle, 1), 'M');
    EXPECT_EQ(DBFReadIntegerAttribute(handle, 0, 0), 1);
    EXPECT_STREQ(DBFReadStringAttribute(handle, 0, 2), "12345678901234567.2500000000") << "the field's ten decimals";
    EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(handle, 0, 3), 1.5);
    EXPECT_STREQ(DBFReadStringAttribute(handle, 0, 4), "2010-01-05");
    EXPECT_STREQ(DBFReadStringAttribute(handle, 0, 5), "2010-01-05 10:20:30.123");
    EXPECT_STREQ(DBFReadStringAttribute(handle, 1, 4), "2016-03-05 13:04:05");
    EXPECT_STREQ(DBFReadStringAttribute(handle, 2, 7), "AAAR3sAAEAAAACXAAC");
    for (const int field : {2, 3, 4, 5})
        EXPECT_TRUE(DBFIsAttributeNULL(handle, 2, field)) << field;

    // Memo fields hold the number of the text's first block in the memo file.
    QFile memo(DbfWriter::memoFileName(file));
    ASSERT_TRUE(memo.open(QIODevice::ReadOnly));
    const QByteArray memoBytes = memo.readAll();
    const auto memoText = [&memoBytes](const char *reference) {
        const qsizetype start = QByteArray(reference).trimmed().toLongLong() * 512;
        return QString::fromUtf8(memoBytes.mid(start, memoBytes.indexOf("\x1A\x1A", start) - start));
    };
    EXPECT_EQ(memoText(DBFReadStringAttribute(handle, 0, 1)), QStringLiteral("O'Brien; \"Bob\""));
    EXPECT_EQ(memoText(DBFReadStringAttribute(handle, 1, 1)), QStringLiteral("a\r\nb\nc"));
    EXPECT_EQ(memoText(DBFReadStringAttribute(handle, 0, 6)), QStringLiteral("short"));
    EXPECT_EQ(memoText(DBFReadStringAttribute(handle, 1, 6)), QString(2500, u'\u0416'));
    EXPECT_TRUE(DBFIsAttributeNULL(handle, 2, 6));
}

} // namespace
