#include "tools/export/TExpWrapper.h"

#include "core/errors/Error.h"
#include "core/messages/Messages.h"
#include "core/process/Processes.h"
#include "core/zip/ZipFile.h"
#include "tools/export/TBatFile.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

const QString kExpPasswordMask = QStringLiteral("********");

} // namespace

QString BoolParamToStr(bool AParamValue)
{
    return AParamValue ? QStringLiteral("Y") : QStringLiteral("N");
}

QString ExpLogFileName(const QString &dumpFileName)
{
    if (dumpFileName.isEmpty())
        return {};
    const qsizetype dot = dumpFileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = dumpFileName.lastIndexOf(QLatin1Char('/'));
    return (dot > slash ? dumpFileName.left(dot) : dumpFileName) + QStringLiteral(".log");
}

QString ExpQueryClause(const QString &whereText)
{
    const QString text = whereText.trimmed();
    if (text.isEmpty())
        return {};
    static const QRegularExpression leadingWhere(QStringLiteral("^where\\b"), QRegularExpression::CaseInsensitiveOption);
    return leadingWhere.match(text).hasMatch() ? text : QStringLiteral("where ") + text;
}

TExpWrapper::TExpWrapper(ExpParameters parameters, QObject *parent)
    : QObject(parent)
    , m_parameters(std::move(parameters))
{
}

TExpWrapper::~TExpWrapper() = default;

void TExpWrapper::FormingBatFile(TBatFile &ABatFile, bool maskPassword) const
{
    const ExpParameters &p = m_parameters;
    const QString password = maskPassword ? kExpPasswordMask : p.Password;
    ABatFile.AddExec(p.ExpFileName,
                     {QStringLiteral("USERID"), p.User + QLatin1Char('/') + password + QLatin1Char('@') + p.DB,
                      QStringLiteral("FILE"), p.DumpFileName,
                      QStringLiteral("LOG"), ExpLogFileName(p.DumpFileName),
                      QStringLiteral("TABLES"), QLatin1Char('(') + p.Tables + QLatin1Char(')'),
                      QStringLiteral("QUERY"), ExpQueryClause(p.Query),
                      QStringLiteral("BUFFER"), QString::number(qint64(p.Buffer) * 1024),
                      QStringLiteral("COMPRESS"), BoolParamToStr(p.Compress),
                      QStringLiteral("CONSTRAINTS"), BoolParamToStr(p.Constraints),
                      QStringLiteral("CONSISTENT"), BoolParamToStr(p.Consistent),
                      QStringLiteral("DIRECT"), BoolParamToStr(p.Direct),
                      QStringLiteral("GRANTS"), BoolParamToStr(p.Grants),
                      QStringLiteral("INDEXES"), BoolParamToStr(p.Indexes),
                      QStringLiteral("ROWS"), BoolParamToStr(p.Rows),
                      QStringLiteral("TRIGGERS"), BoolParamToStr(p.Triggers)});
}

QString TExpWrapper::CreateExportFile() const
{
    TBatFile shown;
    FormingBatFile(shown, true);
    QString text;
    if (!m_parameters.NLSLang.isEmpty())
        text += QStringLiteral("NLS_LANG=") + m_parameters.NLSLang + QLatin1Char('\n');
    text += CommandLineText(shown.program(), shown.arguments()) + QStringLiteral("\n\n");
    text += QStringLiteral("%1:\n").arg(shown.FileName());
    return text + shown.lines().join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool TExpWrapper::StartExport()
{
    const QString &dump = m_parameters.DumpFileName;
    if (QFile::exists(dump)) {
        if (UserQuestion(QStringLiteral("File %1 exists, overwrite?").arg(dump), MsgButtons::YesNo, MsgIcon::Question)
            != mrYes)
            return false;
        QFile existing(dump);
        if (!existing.remove())
            throw Error(QStringLiteral("Cannot delete file \"%1\": %2").arg(dump, existing.errorString()));
    }
    auto run = std::make_unique<TBatFile>();
    FormingBatFile(*run, false);
    connect(run.get(), &TBatFile::output, this, &TExpWrapper::output);
    connect(run.get(), &TBatFile::ended, this, &TExpWrapper::runEnded);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!m_parameters.NLSLang.isEmpty())
        environment.insert(QStringLiteral("NLS_LANG"), m_parameters.NLSLang);
    m_run = std::move(run);
    try {
        m_run->Run(environment);
    } catch (const Error &) {
        m_run.reset();
        throw;
    }
    return true;
}

void TExpWrapper::Break()
{
    if (m_run)
        m_run->Break();
}

bool TExpWrapper::isRunning() const
{
    return m_run && m_run->isRunning();
}

void TExpWrapper::runEnded(const QString &failure)
{
    m_run.release()->deleteLater();
    if (!failure.isEmpty()) {
        Q_EMIT finished(failure);
        return;
    }
    try {
        ZipOutputFile();
    } catch (const Error &error) {
        Q_EMIT finished(error.message());
        return;
    }
    Q_EMIT finished({});
}

void TExpWrapper::ZipOutputFile()
{
    const QString &dump = m_parameters.DumpFileName;
    if (m_parameters.Zip && QFile::exists(dump))
        CreateZipFile(dump);
}
