#pragma once

#include <QString>

// How a task window forms its window caption and its window-list captions.

// The text a caption takes from `caption`: the file's name without its folder when `isFileName`,
// else the text on one line with single blanks, cut to 110 characters and " ..." when longer.
QString PanelCaptionText(const QString &caption, bool isFileName);

// The full and short window-list captions: the window kind's prefix ("SQL Window - ", "S - ") and
// the text; without a text (or one that only repeats the prefix) the prefix alone, without its
// closing " - ".
struct PanelCaptions
{
    QString full;
    QString shortText;
};
PanelCaptions MakePanelCaptions(const QString &text, const QString &prefixFull, const QString &prefixShort);

// "[<sid>] " in front of a caption once the session's SID is known and the preference shows it.
QString SidCaptionPrefix(int sid, bool shown);
