#include "plsql/procwindow/ProgramUnitFiles.h"

#include "core/preferences/SettingsTables.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

const std::pair<TObjectTypeWj, int> kFileKinds[] = {
    {wjFunction, 2},     {wjProcedure, 3}, {wjPackage, 4}, {wjPackage_Header, 5},  {wjPackage_Body, 6},
    {wjTrigger, 7},      {wjType, 8},      {wjType_Body, 9}, {wjJava_Source, 12}, {wjType_Header, 13},
};

constexpr int kScriptFileKind = 1;

QString chopTrailingSpace(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

QString trimmedLeft(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

// The text's lines without their line breaks.
QStringList linesOf(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

bool beginsWithCreate(const QString &text)
{
    const QString start = trimmedLeft(text.left(200));
    return start.startsWith(QLatin1String("create"), Qt::CaseInsensitive)
           && (start.size() == 6 || !(start.at(6).isLetterOrNumber() || start.at(6) == u'_'));
}

} // namespace

int GetCodeForSave(TObjectTypeWj kind)
{
    for (const auto &[unitKind, id] : kFileKinds) {
        if (unitKind == kind)
            return id;
    }
    return kScriptFileKind;
}

TObjectTypeWj UnitKindOfFileKind(int fileKindId)
{
    for (const auto &[unitKind, id] : kFileKinds) {
        if (id == fileKindId)
            return unitKind;
    }
    return wjUnknown;
}

const FileKindRow *FindFileKind(const QList<FileKindRow> &kinds, int id)
{
    const auto found = std::find_if(kinds.cbegin(), kinds.cend(), [id](const FileKindRow &row) { return row.id == id; });
    return found == kinds.cend() ? nullptr : &*found;
}

QString WithExtension(const QString &fileName, const QString &ext)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() && !fileName.endsWith(u'.') ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    return stem + u'.' + ext;
}

QString LineBreakOf(const QString &text)
{
    return text.contains(u'\n') && !text.contains(QLatin1String("\r\n")) ? QStringLiteral("\n") : QStringLiteral("\r\n");
}

bool IsSlashLine(const QString &line)
{
    return chopTrailingSpace(line) == QLatin1String("/");
}

QStringList UnitFileLayout::unitLines(const QString &text, bool addSlash) const
{
    QStringList lines = linesOf(chopTrailingSpace(text));
    if (addSlash && !IsSlashLine(lines.constLast()))
        lines.append(QStringLiteral("/"));
    return lines;
}

QString UnitFileLayout::joined(QStringList lines) const
{
    QString text;
    for (QString &line : lines) {
        text += trimLines ? chopTrailingSpace(std::move(line)) : line;
        text += lineBreak;
    }
    return text;
}

QString UnitFileLayout::specificationFile(const QString &specification, const QString &body) const
{
    const bool create = beginsWithCreate(specification);
    QStringList lines = unitLines(specification, create);
    if (!chopTrailingSpace(body).isEmpty())
        lines << QString() << unitLines(body, create);
    return joined(std::move(lines));
}

QString UnitFileLayout::bodyFile(const QString &specification, const QString &body) const
{
    return joined(unitLines(body, beginsWithCreate(specification)));
}

UnitFileParts SplitUnitFile(const QString &text, TObjectTypeWj kind, const QString &lineBreak)
{
    QStringList lines = linesOf(text.trimmed());
    int slashLines = 0;
    int firstSlash = -1;
    for (int i = 0; i < lines.size() && slashLines < 3; ++i) {
        if (IsSlashLine(lines.at(i))) {
            ++slashLines;
            if (firstSlash < 0)
                firstSlash = i;
        }
    }
    UnitFileParts parts;
    if ((kind != wjPackage && kind != wjType) || slashLines < 1 || slashLines > 2) {
        if (slashLines == 1 && lines.constLast() == QLatin1String("/"))
            lines.removeLast();
        parts.specification = lines.join(lineBreak);
        return parts;
    }
    parts.twoTabs = true;
    if (firstSlash == 0) {
        parts.bodyInSecondFile = true;
        return parts;
    }
    parts.specification = lines.mid(0, firstSlash).join(lineBreak);
    QStringList body = lines.mid(firstSlash + 1);
    if (!body.isEmpty() && IsSlashLine(body.constLast()))
        body.removeLast();
    parts.body = trimmedLeft(body.join(lineBreak));
    return parts;
}

QString BodyFileText(const QString &text, const QString &lineBreak)
{
    QStringList lines = linesOf(text);
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast(); // the break after the last line
    if (!lines.isEmpty() && IsSlashLine(lines.constLast()))
        lines.removeLast();
    return trimmedLeft(lines.join(lineBreak));
}

namespace {

// A closed window's entry starts with a comment line giving the parts' lengths, so that a "/" line in
// the specification stays in it. An entry without that line is split at its first "/" line.
const QString kClosedWindowHeader = QStringLiteral("-- Tesmora closed window: specification %1 characters");
const QString kClosedWindowBody = QStringLiteral(", body %1 characters");

ClosedWindowParts splitAtSlashLine(const QString &text)
{
    const QString lineBreak = LineBreakOf(text);
    QStringList lines = linesOf(text);
    const bool endsWithBreak = lines.size() > 1 && lines.constLast().isEmpty();
    if (endsWithBreak)
        lines.removeLast(); // the break after the last line
    const qsizetype slash = lines.indexOf(QStringLiteral("/"));
    const auto joinLines = [&lineBreak](const QStringList &part) -> QString {
        QString joined;
        for (const QString &line : part)
            joined += line + lineBreak;
        return joined;
    };
    ClosedWindowParts parts;
    parts.specification = chopTrailingSpace(joinLines(slash < 0 ? lines : lines.mid(0, slash)));
    // The body is the text after the "/" line as it stands, its last line break only if it had one.
    if (slash >= 0 && slash + 1 < lines.size())
        parts.body = lines.mid(slash + 1).join(lineBreak) + (endsWithBreak ? lineBreak : QString());
    return parts;
}

std::optional<ClosedWindowParts> splitByHeader(const QString &text)
{
    static const QRegularExpression header(
        QStringLiteral("^-- Tesmora closed window: specification (\\d{1,9}) characters(?:, body (\\d{1,9}) characters)?\n"));
    const QRegularExpressionMatch match = header.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const qsizetype start = match.capturedLength();
    const qsizetype specificationLength = match.captured(1).toLongLong();
    const qsizetype bodyLength = match.hasCaptured(2) ? match.captured(2).toLongLong() : 0;
    if (start + specificationLength + bodyLength != text.size())
        return std::nullopt; // not what this program wrote
    ClosedWindowParts parts;
    parts.specification = text.mid(start, specificationLength);
    if (match.hasCaptured(2))
        parts.body = text.mid(start + specificationLength);
    return parts;
}

} // namespace

QString ClosedWindowText(const QString &specification, const std::optional<QString> &body)
{
    QString header = kClosedWindowHeader.arg(specification.size());
    if (body)
        header += kClosedWindowBody.arg(body->size());
    return header + u'\n' + specification + body.value_or(QString());
}

ClosedWindowParts SplitClosedWindowText(const QString &text)
{
    if (std::optional<ClosedWindowParts> parts = splitByHeader(text))
        return *parts;
    return splitAtSlashLine(text);
}
