#pragma once

#include <QColor>
#include <QList>
#include <optional>

class SettingsStore;

// The highlighting preferences as the shared PL/SQL highlighter takes them (its styles by number:
// 1 reserved words, 2 data types, 4 strings, 5 comments, 6 symbols, 7 numbers).
struct HighlightPreferences
{
    enum class KeywordCase { Unchanged, Upper, Lower, Toggle, Capitalize };

    struct TokenStyle
    {
        int style = 0;
        bool enabled = true;
        QColor color;
        std::optional<QColor> background; // none: the editor's own
        bool bold = false;
        bool italic = false;
    };

    std::optional<KeywordCase> keywordCase; // none: styles 1 and 2 keep theirs
    QList<TokenStyle> tokenStyles;
    bool userRegions = false;

    bool functionSeparator = true;
    std::optional<QColor> functionSeparatorColor; // none: the highlighter's default colour
    int functionSeparatorWidth = 1;
    Qt::PenStyle functionSeparatorStyle = Qt::SolidLine;

    bool ifStaples = true;
    bool loopStaples = true;
    bool cursorStaples = true;
    int stapleWidth = 1;
};

// Reads them from the store. A background or separator colour equal to the editor's background
// counts as none, so that they stay right when the editor background changes.
HighlightPreferences highlightPreferences(const SettingsStore &settings);
