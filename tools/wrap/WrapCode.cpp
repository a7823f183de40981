#include "tools/wrap/WrapCode.h"

#include "core/process/Processes.h"
#include "tools/OracleHomeProgram.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryFile>

namespace {

const QString kWrapperError = QStringLiteral("PL/SQL Wrapper error:");

} // namespace

QString WrapProgram()
{
    return OracleHomeProgram(QStringLiteral("wrap"));
}

WrapResult WrapCode(const QString &source, const QString &program, const QString &tempDir)
{
    QTemporaryFile input(QDir(tempDir).filePath(QStringLiteral("wrp_XXXXXX.wrp")));
    if (!input.open())
        return {WrapResult::Outcome::CannotStart, input.errorString()};
    const QString inputPath = input.fileName();
    const QString outputPath = inputPath.chopped(4) + QStringLiteral(".plb");
    const auto removeFiles = qScopeGuard([&] {
        input.remove();
        QFile::remove(outputPath);
    });
    if (input.write(source.toUtf8()) < 0 || !input.flush())
        return {WrapResult::Outcome::CannotStart, input.errorString()};
    input.close();

    RunCmdOptions options;
    options.mergeStandardError = true;
    QStringList output;
    const RunCmdResult run = RunCMD(
        program, {QStringLiteral("iname=") + inputPath, QStringLiteral("oname=") + outputPath}, &output, options);
    if (run.startError != 0)
        return {WrapResult::Outcome::CannotStart, run.startErrorText};

    const QString said = output.join(QString());
    if (said.contains(QStringLiteral(" to ") + outputPath)) {
        QFile wrapped(outputPath);
        if (wrapped.open(QIODevice::ReadOnly))
            return {WrapResult::Outcome::Wrapped, QString::fromUtf8(wrapped.readAll())};
    }
    if (const qsizetype at = said.indexOf(kWrapperError); at >= 0)
        return {WrapResult::Outcome::WrapperError, said.mid(at).trimmed()};
    return {};
}
