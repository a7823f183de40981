#pragma once

#include <QList>
#include <QString>

#include <algorithm>

// A replacement of the characters [from, to) of a statement's text (an insertion where to is from).
struct TextEdit
{
    int from;
    int to;
    QString text;
};

// `text` with `edits` made, which do not overlap; at one place an insertion goes before a replacement.
inline QString withEdits(QString text, QList<TextEdit> edits)
{
    std::stable_sort(edits.begin(), edits.end(), [](const TextEdit &a, const TextEdit &b) { return a.from < b.from || (a.from == b.from && a.to < b.to); });
    for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit)
        text.replace(edit->from, edit->to - edit->from, edit->text);
    return text;
}
