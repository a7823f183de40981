/*
 * Collects the highlighting settings into one HighlightPreferences value without touching a
 * highlighter. Token settings are found by building their names from a prefix and the token's
 * name, while separator and staple settings have fixed names. CBEditorSHEnabled is the master
 * switch: it is combined with the separate switches, but colours and font flags are still read
 * while it is off.
 */
#include "core/preferences/HighlightPreferences.h"

#include "core/settings/SettingsStore.h"

namespace {

// The name is the suffix of the setting names, so Keywords leads to CBEditorSHKeywords and
// PanelColorUISHTextKeywords; it must match the store's spelling exactly.
struct HighlightTokenKind
{
    const char *name;
    int style;
};

const HighlightTokenKind kTokenKinds[] = {{"Keywords", 1}, {"Datatypes", 2}, {"Strings", 4},
                                 {"Comments", 5}, {"Symbols", 6},   {"Numbers", 7}};

// Indexed by CBSHFunctionSeparatorStyle, so the order must follow that setting's choices.
const Qt::PenStyle kSeparatorStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};

} // namespace

HighlightPreferences highlightPreferences(const SettingsStore &settings)
{
    const auto on = [&settings](const QString &name) { return settings.boolean(name); };
    const QColor editorBackground = settings.color(QStringLiteral("PanelEditorBackgroundColor"));
    const auto unlessEditorBackground = [&](const QString &name) -> std::optional<QColor> {
        const QColor color = settings.color(name);
        return color == editorBackground ? std::nullopt : std::optional<QColor>(color);
    };

    HighlightPreferences result;
    const int keywordCase = settings.integer(QStringLiteral("CBEditorKeywordCase"));
    // An unselected -1 becomes 0, Unchanged, and 1 becomes Upper. A value such as 5 leaves the
    // option empty, which is not the same as Unchanged.
    if (keywordCase >= -1 && keywordCase <= 4)
        result.keywordCase = HighlightPreferences::KeywordCase(std::max(keywordCase, 0));

    const bool enabled = on(QStringLiteral("CBEditorSHEnabled"));
    const bool withBackground = on(QStringLiteral("CBWordsWithBackground"));
    for (const HighlightTokenKind &kind : kTokenKinds) {
        const QString name = QString::fromLatin1(kind.name);
        HighlightPreferences::TokenStyle style;
        style.style = kind.style;
        style.enabled = enabled && on(QStringLiteral("CBEditorSH") + name);
        style.color = settings.color(QStringLiteral("PanelColorUISHText") + name);
        if (withBackground)
            style.background = unlessEditorBackground(QStringLiteral("PanelColorUISHBkg") + name);
        style.bold = on(QStringLiteral("CBEditorSHBold") + name);
        style.italic = on(QStringLiteral("CBEditorSHItalic") + name);
        result.tokenStyles << style;
    }
    result.userRegions = on(QStringLiteral("CBEditorUseUserRegions"));

    result.functionSeparator = enabled && on(QStringLiteral("CBEditorSHFunctionSeparator"));
    // Unlike the token backgrounds, this colour does not depend on CBWordsWithBackground.
    result.functionSeparatorColor = unlessEditorBackground(QStringLiteral("PanelColorUISHBkgFunctionSeparator"));
    result.functionSeparatorWidth = settings.integer(QStringLiteral("SESHFunctionSeparatorWidth"));
    // Clamping keeps the index inside the five-entry table: -1 gives a solid line, 9 the last
    // style.
    const int separatorStyle = std::clamp(settings.integer(QStringLiteral("CBSHFunctionSeparatorStyle")), 0, 4);
    result.functionSeparatorStyle = kSeparatorStyles[separatorStyle];

    const bool staples = enabled && on(QStringLiteral("CBEditorSHMulticoloredBlocksStaples"));
    result.ifStaples = staples && on(QStringLiteral("CBUISHLC_IF"));
    result.loopStaples = staples && on(QStringLiteral("CBUISHLC_LOOP"));
    result.cursorStaples = staples && on(QStringLiteral("CBUISHLC_Cursor"));
    result.stapleWidth = settings.integer(QStringLiteral("SESHMulticoloredBlocksStaples"));
    return result;
}
