#pragma once

#include <QString>
#include <optional>

class OracleSession;

// One workload repository report: the four ids as the dialog's digit fields hold them, and its form.
struct AwrReportRequest
{
    QString dbid;
    QString instance;
    QString beginSnap;
    QString endSnap;
    bool html = true;

    // The first empty field's message, in field order; none when all are given.
    std::optional<QString> emptyFieldMessage() const;
    // "AWR_<dbid>_<inst>_<begin>_<end>.html" or ".txt".
    QString fileName() const;
    // The report function's rows, its four ids bound as integers in named notation.
    QString sql() const;
};

// The report's text or the server's message.
struct AwrReportResult
{
    QString text;
    QString error;
};

// Reads the report with a query of its own on the session; safe on a worker.
AwrReportResult ReadAwrReport(OracleSession *session, const AwrReportRequest &request);
