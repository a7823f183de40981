#pragma once

#include "core/objects/ObjectTypeWj.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct FileKindRow;

// The file-kind ID a unit of the kind is saved as (the settings table of file kinds), and the kind a
// file's ID stands for (wjUnknown for scripts, test and command files and unknown IDs).
int GetCodeForSave(TObjectTypeWj kind);
TObjectTypeWj UnitKindOfFileKind(int fileKindId);
// The row of an ID; null when the table has none.
const FileKindRow *FindFileKind(const QList<FileKindRow> &kinds, int id);
// The file name with its extension replaced (a.spc with "bdy" gives a.bdy).
QString WithExtension(const QString &fileName, const QString &ext);

// The line break a text uses: CR LF unless it holds only LF breaks.
QString LineBreakOf(const QString &text);

// Whether a line is the "/" that ends a unit (blanks after it allowed).
bool IsSlashLine(const QString &line);

// A unit file's text as it is written: the specification (or the whole unit) without trailing
// blanks and empty lines, a "/" line after a CREATE text that lacks one, and in one-file mode an
// empty line and the body with its "/" (decided on the specification's text). Every line ends with
// the line break; with trimLines each loses its trailing blanks.
struct UnitFileLayout
{
    QString lineBreak = QStringLiteral("\r\n");
    bool trimLines = false;

    QString specificationFile(const QString &specification, const QString &body) const;
    QString bodyFile(const QString &specification, const QString &body) const;

private:
    QStringList unitLines(const QString &text, bool addSlash) const;
    QString joined(QStringList lines) const;
};

// A loaded unit file split into the tabs: one tab unless a package's or type's file holds one or two
// "/" lines; a text that begins with its "/" line keeps its body in the separate body file.
struct UnitFileParts
{
    bool twoTabs = false;
    bool bodyInSecondFile = false;
    QString specification;
    QString body;
};
UnitFileParts SplitUnitFile(const QString &text, TObjectTypeWj kind, const QString &lineBreak);
// The body file's text as the body tab shows it: without its last "/" line, trimmed at the left.
QString BodyFileText(const QString &text, const QString &lineBreak);

// A recently closed window's text: a comment line with the lengths of the parts, the specification and
// the body (when the window has one), which SplitClosedWindowText gives back exactly. A text without
// that line (an entry of an earlier version) is split at its first line that is exactly "/"; its body is
// present only when lines follow that line.
struct ClosedWindowParts
{
    QString specification;
    std::optional<QString> body;
};
QString ClosedWindowText(const QString &specification, const std::optional<QString> &body);
ClosedWindowParts SplitClosedWindowText(const QString &text);
