#pragma once

#include "platform/grid/export/TDBGridEhExport.h"

#include <QDateTime>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// An Excel 2003 XML workbook ("XML Spreadsheet", opened by spreadsheet programs as .xls): one sheet
// with a bold title row when asked, numbers as numbers, dates and times as date-times, text as
// text; an empty cell for null.
class TDBGridEhExportAsXLS : public TDBGridEhExport
{
protected:
    void WritePrefix() override;
    void WriteRecord() override;
    void WriteSuffix() override;
};

// An XLSX workbook: numbers as numbers (exact numbers too long for a spreadsheet number as text),
// dates and times as formatted dates, text as text. Rows stream to the file; a sheet that reaches the
// spreadsheet's row limit continues on a new sheet.
class TDBGridEhExportAsXLSX : public TDBGridEhExport
{
public:
    TDBGridEhExportAsXLSX();
    ~TDBGridEhExportAsXLSX() override;

    void ExportToFile(const QString &fileName, GridExportSource &source) override;
    bool hasTextForm() const override { return false; }

    static constexpr int MaxSheetRows = 1'048'576;

protected:
    void WritePrefix() override;
    void WriteRecord() override;

private:
    void addSheet();
    void check(int error, const QString &what) const;

    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_title = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_dateTime = nullptr;
    lxw_format *m_time = nullptr;
    quint32 m_row = 0;
    int m_sheets = 0;
};

// Whether an exact number written as text keeps it exactly: more than 15 significant digits.
bool exceedsSpreadsheetPrecision(const QString &number);
