/*
 * Builds the single table that says, for each preference, where it belongs, what kind it is, its
 * default and its limits, and then answers lookups in that table. On the first call of standard()
 * a Builder goes through the section functions, which set a current section and box and add
 * definitions that take on both. The finished vector moves into a SettingsRegistry, whose
 * constructor indexes it by lower-case name; find, at and groupMembers then hand out pointers or
 * references into it. Order matters while building: section first, then box, then definitions,
 * with changes through a returned reference made before the next definition is added. Only
 * definitions live here, not the values a user has chosen.
 */
#include "core/settings/SettingsRegistry.h"

#include "core/errors/Error.h"
#include "core/settings/ColorValue.h"

#include <limits>

namespace {

using ColorValue::clWindow;
using ColorValue::clWindowText;

// Collects the definitions section by section and box by box, so that the table below reads like
// the pages it describes.
class Builder
{
public:
    // Sets the section that the following definitions take on, until the next call. Returning the
    // Builder allows section(...).box(...) in one statement; the methods that add a definition
    // return a SettingDef instead, so they end such a chain.
    Builder &section(const QString &name)
    {
        m_section = name;
        // A box never carries over into the next section. Without this, the start-up settings in
        // "User Interface Options" would land in "Type of comment", the last box opened in
        // "Toolbar".
        m_box.clear();
        return *this;
    }
    // An empty caption ends the current box without leaving the section. Passing an earlier
    // caption again resumes that box, because definitions are tied to it by the text alone and not
    // by their position in the table.
    Builder &box(const QString &caption)
    {
        m_box = caption;
        return *this;
    }

    // The default is kept as 1 or 0 because one integer field, defaultValue, serves check marks,
    // radio buttons, numbers, list indexes and colors alike.
    SettingDef &check(const QString &name, bool on, const QString &caption)
    {
        return add(SettingKind::Check, name, caption, on ? 1 : 0);
    }
    // Buttons added under the same section and box form one group. Nothing here checks that a
    // group has exactly one button that is on, so the calls below must see to it.
    SettingDef &radio(const QString &name, bool on, const QString &caption)
    {
        SettingDef &def = add(SettingKind::Radio, name, caption, on ? 1 : 0);
        def.group = groupId();
        return def;
    }
    // A radio button that is not stored on its own but through a NumberChoice of its group.
    SettingDef &choiceButton(const QString &name, const QString &caption)
    {
        SettingDef &def = radio(name, false, caption);
        // add() has already copied the name into the key, so it has to be emptied here. The kind
        // stays Radio and the group stays set, which is why groupMembers still returns these
        // buttons.
        def.key.clear();
        return def;
    }
    // Call this in the same section and box as the buttons it stands for, so that it gets their
    // group. The strings in buttons are the names of those buttons, not captions, and they are not
    // checked against the table.
    SettingDef &numberChoice(const QString &key, int defaultValue, const QStringList &buttons)
    {
        SettingDef &def = add(SettingKind::NumberChoice, key, {}, defaultValue);
        def.group = groupId();
        def.items = buttons;
        return def;
    }
    // The limits are only recorded. A default outside minimum to maximum would be accepted without
    // notice, so check all three numbers when changing one.
    SettingDef &spin(const QString &name, int defaultValue, int minimum, int maximum, const QString &caption)
    {
        SettingDef &def = add(SettingKind::Spin, name, caption, defaultValue);
        def.minimum = minimum;
        def.maximum = maximum;
        return def;
    }
    // The default goes into defaultText; the integer default stays 0 and means nothing for this
    // kind.
    SettingDef &text(const QString &name, const QString &defaultText, const QString &caption)
    {
        SettingDef &def = add(SettingKind::Text, name, caption, 0);
        def.defaultText = defaultText;
        return def;
    }
    // The default is a position in the list, counted from 0. Inserting or reordering entries
    // therefore changes what the default, and any index saved earlier, refers to; new entries
    // belong at the end.
    SettingDef &items(const QString &name, int defaultIndex, const QString &caption, const QStringList &items)
    {
        SettingDef &def = add(SettingKind::ItemIndex, name, caption, defaultIndex);
        def.items = items;
        return def;
    }
    SettingDef &color(const QString &name, int defaultColor, const QString &caption)
    {
        return add(SettingKind::Color, name, caption, defaultColor);
    }
    // The default is a whole FontSetting, held in its own field. The name given here ends up as
    // both name and key, as it does for a plain check or spin.
    SettingDef &font(const QString &sectionName, const FontSetting &defaultFont, const QString &caption)
    {
        SettingDef &def = add(SettingKind::Font, sectionName, caption, 0);
        def.defaultFont = defaultFont;
        return def;
    }
    // Name and key differ for this kind: lookups use the name, while the key holds a file name.
    // The caption is left empty here, and callers set it through the returned reference.
    SettingDef &sideText(const QString &name, const QString &fileName, const QString &defaultText)
    {
        SettingDef &def = add(SettingKind::SideText, name, {}, 0);
        def.key = fileName;
        def.defaultText = defaultText;
        return def;
    }
    SettingDef &portableMarker(const QString &name, const QString &caption)
    {
        SettingDef &def = add(SettingKind::PortableMarker, name, caption, 0);
        // As with a choice button, the key is emptied after add() has filled it, so the marker has
        // a name to be found by but no key of its own.
        def.key.clear();
        return def;
    }

    // Moves the table out instead of copying it, so call it once, after the last section function
    // has run.
    std::vector<SettingDef> take() { return std::move(m_defs); }

private:
    // Joins section and box into an identifier such as "Oracle Connection/Session Mode". The
    // section is part of it so that boxes with the same caption in two sections do not share a
    // group. Both are visible texts, so rewording either one also changes the string that
    // groupMembers has to be given.
    QString groupId() const { return m_section + u'/' + m_box; }

    // Every definition is created here and takes on the current section and box. The returned
    // reference points into the vector and is valid only until the next call, since push_back may
    // move all elements to new memory. Finish all changes to one definition before adding another.
    SettingDef &add(SettingKind kind, const QString &name, const QString &caption, int defaultValue)
    {
        SettingDef def;
        def.section = m_section;
        def.name = name;
        // The key starts out equal to the name. Methods and callers that need another key, or
        // none, overwrite it afterwards.
        def.key = name;
        def.kind = kind;
        def.box = m_box;
        def.caption = caption;
        def.defaultValue = defaultValue;
        m_defs.push_back(std::move(def));
        return m_defs.back();
    }

    // Section and box apply to the next definition added. Changing them does not touch definitions
    // already in the table, because add() copies both strings.
    QString m_section;
    QString m_box;
    // Keeps the order of the calls, which becomes the order of the registry and of the results of
    // groupMembers.
    std::vector<SettingDef> m_defs;
};

// Shared by the DML and DDL separator settings, so an index means the same in both. The list is
// constructed during static initialization of this file; standard() reads it and must therefore
// not be called first from a static initializer in another file.
const QStringList kSeparatorItems = {QStringLiteral("Semicolon \";\""), QStringLiteral("Slash \"/\"")};

void oracleSections(Builder &b)
{
    b.section(QStringLiteral("Oracle Connection"));
    b.text(QStringLiteral("CBOCILibrary"), {}, QStringLiteral("OCI library ( empty is autodetect ) *"));
    b.text(QStringLiteral("CBOracleHome"), {}, QStringLiteral("Oracle Home ( empty is autodetect ) *"));
    b.check(QStringLiteral("CBDirectMode"), false, QStringLiteral("Direct mode (work without oracle client) by default"));
    b.check(QStringLiteral("CBEBRSupport"), false, QStringLiteral("Support switch edition (for Edition Base Redefinition)"));
    b.items(QStringLiteral("CBLogoffWithOpenTransaction"), 0, QStringLiteral("Logoff with open transaction"),
            {QStringLiteral("Asc"), QStringLiteral("Commit"), QStringLiteral("Rollback")});
    // Kept as a setting so that the program carries no built-in password.
    b.text(QStringLiteral("DemoDatabasePassword"), QStringLiteral("demo"), QStringLiteral("Demo database password"))
        .flags = SettingDef::HiddenControl;
    // Signs the mails the program writes for the user, e.g. compile errors.
    b.text(QStringLiteral("ProductWebAddress"), QStringLiteral("https://tesmora.org"), QStringLiteral("Product web address"))
        .flags = SettingDef::HiddenControl;
    // The radio buttons below get the group "Oracle Connection/Session Mode". The settings above
    // were added before any box was named, so their box is empty.
    b.box(QStringLiteral("Session Mode"));
    b.radio(QStringLiteral("RBMultiSession"), true, QStringLiteral("Multi session"));
    b.radio(QStringLiteral("RBDualSession"), false, QStringLiteral("Dual session"));
    b.radio(QStringLiteral("RBSingleSession"), false, QStringLiteral("Single session"));

    b.section(QStringLiteral("Oracle Options"));
    b.box(QStringLiteral("Session parameters"));
    b.text(QStringLiteral("ENLS_DATE_FORMAT"), {}, QStringLiteral("NLS_DATE_FORMAT"));
    b.box({});
    // The check mark and the number after it read as one sentence, "Ping session every 120
    // seconds". Keep the two next to each other and in this order.
    b.check(QStringLiteral("CBPingSessionEvery"), false, QStringLiteral("Ping session every"));
    b.spin(QStringLiteral("SEPingSessionEvery"), 120, 1, 999999, QStringLiteral("seconds"));
    b.check(QStringLiteral("CBUseDBAViewsIfAvailable"), false, QStringLiteral("Use DBA views if available"));

    b.section(QStringLiteral("Oracle Compiler"));
    b.spin(QStringLiteral("SEPLSQLOptimizeLevel"), 2, 0, 3, QStringLiteral("PL\\SQL Optimize level"));
    b.items(QStringLiteral("CBPLSQLCodeType"), 0, QStringLiteral("PL\\SQL Code type"),
            {QStringLiteral("Interpreted"), QStringLiteral("Native")});
    b.check(QStringLiteral("CBAddDebugInfoWhenCompiling"), false, QStringLiteral("Add debug information when compiling"));

    b.section(QStringLiteral("Oracle Output"));
    b.check(QStringLiteral("CBOracleOutputEnabled"), false, QStringLiteral("Enable by default"));
    b.check(QStringLiteral("CBOracleOutputClearBeforeExecute"), true, QStringLiteral("Clear before execute"));
    // The caption gives 0 a meaning of its own, so the minimum has to stay 0. The step is set
    // through the returned reference; with it the values go 0, 2000, 4000 and so on, up to the
    // largest int.
    b.spin(QStringLiteral("SEOracleOutputBufferSize"), 0, 0, std::numeric_limits<int>::max(),
           QStringLiteral("Buffer size: (0 is unlimited)"))
        .step = 2000;
    // Index 2 is the third entry, "When Output enabled and have data".
    b.items(QStringLiteral("RGAutoSelectOutputPage"), 2, QStringLiteral("Autoselect Output page"),
            {QStringLiteral("Never"), QStringLiteral("Always when Output enabled"),
             QStringLiteral("When Output enabled and have data")});
    b.sideText(QStringLiteral("SynMemoAddToLog"), QStringLiteral("DefAddToLog.sql"),
               QStringLiteral("dbms_output.put_line('' || <cursor>);"))
        .caption = QStringLiteral("Log script for \"Add to log\" button:");

    b.section(QStringLiteral("Oracle Statistics"));
    b.check(QStringLiteral("CBOracleStatisticsEnabled"), false, QStringLiteral("Enable by default"));
}

void userInterfaceSections(Builder &b)
{
    b.section(QStringLiteral("Toolbar")).box(QStringLiteral("Type of comment"));
    b.radio(QStringLiteral("RBMultipleLinesComm"), true, QStringLiteral("multiple lines /* */"));
    b.radio(QStringLiteral("RBEveryLineComm"), false,
            QStringLiteral("for every lines  --  (hotkey ctrl + \"-\" [ctrl + minus on numeric keypad])"));
    // This shares the box with the two radio buttons but not their group: only radio buttons and
    // number choices are given one.
    b.check(QStringLiteral("CBCommentBlankLines"), true, QStringLiteral("Comment on the blank lines"));

    b.section(QStringLiteral("User Interface Options"));
    b.check(QStringLiteral("CBShowTheConnectionWindowAtTheStartOfTheApplication"), true,
            QStringLiteral("Show the connection window at the start of the application"));
    // Counted from 0, the default 1 is "New SQL Window"; "None" is 0. Flags are assigned as a
    // whole, so a second flag would have to be joined with | in the same statement.
    b.items(QStringLiteral("CBStartWindow"), 1, QStringLiteral("Start window"),
            {QStringLiteral("None"), QStringLiteral("New SQL Window"), QStringLiteral("New Command Window"),
             QStringLiteral("New Test Window"), QStringLiteral("New Explain Plan Window")})
        .flags = SettingDef::WriteNonNegative;
    b.box(QStringLiteral("Saving windows when the application is closed"));
    b.radio(QStringLiteral("RBShowSaveDialogForEveryScriptWindow"), false,
            QStringLiteral("Show the save dialog for the every script window if it wasn't saved"));
    b.radio(QStringLiteral("RBShowDecisionDialog"), true, QStringLiteral("Show the decision dialog"));
    b.radio(QStringLiteral("RBSaveSessionWithoutSaveDialog"), false,
            QStringLiteral("Save the session without showing of the dialog"));
    b.radio(QStringLiteral("RBCloseTheApplicationImmediatelyWithoutAnySaving"), false,
            QStringLiteral("Close the application immediately without any saving"));
    b.box({});
    b.check(QStringLiteral("CBAutoReloadUpdatedFileWithoutDialog"), false,
            QStringLiteral("Auto reload updated file without a dialog"));
    b.box(QStringLiteral("Show SID:"));
    b.check(QStringLiteral("CBShowSIDWindowTitle"), true, QStringLiteral("Window title"));
    b.check(QStringLiteral("CBShowSIDWindowListCaption"), true, QStringLiteral("Window list caption"));
    b.check(QStringLiteral("CBShowSIDWindowListContextMenu"), false, QStringLiteral("Window list context menu"));

    b.section(QStringLiteral("User Interface Editor")).box(QStringLiteral("Basic"));
    b.items(QStringLiteral("CBEditorTabMode"), 2, QStringLiteral("Tab mode"),
            {QStringLiteral("Spaces"), QStringLiteral("Tab char"), QStringLiteral("Smart tab"),
             QStringLiteral("Dialog (change control)")})
        .flags = SettingDef::WriteNonNegative;
    b.spin(QStringLiteral("SEEditorTabsChars"), 4, 0, 100, QStringLiteral("Step (chars)"));
    // The list ends with an entry without text, which makes 2 a position inside the list as well.
    // Removing it would shorten the range of indexes to 0 and 1.
    b.items(QStringLiteral("CBEditorIndent"), 0, QStringLiteral("Indent"),
            {QStringLiteral("Auto"), QStringLiteral("None"), QString()})
        .flags = SettingDef::WriteNonNegative;
    b.spin(QStringLiteral("SEEditorIndentChars"), 2, 0, 100, QStringLiteral("Step (chars)"));
    b.check(QStringLiteral("CBUIEditorScrollText"), true,
            QStringLiteral("Zoom. Scroll text on \"ctrl + mouse wheel\", return to default size on alt + 0 (zero)"));
    b.items(QStringLiteral("CBEditorKeywordCase"), 0, QStringLiteral("Keyword case"),
            {QStringLiteral("Unchanged"), QStringLiteral("Uppercase"), QStringLiteral("Lowercase"),
             QStringLiteral("Togglecase"), QStringLiteral("Init caps")})
        .flags = SettingDef::WriteNonNegative;
    b.check(QStringLiteral("CBEditorShowSpecialCharactersByDefault"), false,
            QStringLiteral("Show Special Characters by default"));
    b.check(QStringLiteral("CBEditorWrapLines"), false, QStringLiteral("Wrap Lines"));
    b.check(QStringLiteral("CBEditorUseUserRegions"), false,
            QStringLiteral("Use user regions (/*region or --region and /*endregion or --endregion)"));
    b.check(QStringLiteral("CBHightlightVariables"), true, QStringLiteral("Hightlight variables"));

    b.box(QStringLiteral("AutoReplace"));
    b.check(QStringLiteral("CBUIEditorAutoReplaceEnabled"), true, QStringLiteral("Enabled"));
    b.check(QStringLiteral("CBUIEditorAutoReplaceIgnoreCase"), true, QStringLiteral("Ignore Case"));
    b.check(QStringLiteral("CBUIEditorAutoReplaceMaintainCase"), true, QStringLiteral("Maintain Case"));

    b.box(QStringLiteral("Syntax Highlighting"));
    // One row per kind of token; the loop below turns each into five definitions. Only the parts
    // that differ are listed: background, bold and the on state have the same default in all rows.
    struct TokenKind
    {
        const char16_t *name;
        bool italic;
        int text;
    };
    // The name of a row becomes part of five preference names and keys, so renaming one also
    // changes where its values are kept. A row called "Enabled" or "FunctionSeparator" would clash
    // with names added after the loop, such as CBEditorSHEnabled.
    const TokenKind tokenKinds[] = {
        {u"Keywords", false, 0x808000}, {u"Datatypes", false, 0x808000}, {u"Comments", true, 0x0000FF},
        {u"Strings", false, 0xFF0000},  {u"Symbols", false, 0x800000},   {u"Numbers", false, 0xFF0000},
    };
    // The row "Comments", for example, yields CBEditorSHComments, PanelColorUISHTextComments,
    // PanelColorUISHBkgComments, CBEditorSHBoldComments and CBEditorSHItalicComments. It is the
    // one row whose italic default is on.
    for (const TokenKind &kind : tokenKinds) {
        const QString name = QString::fromUtf16(kind.name);
        b.check(QStringLiteral("CBEditorSH") + name, true, name);
        b.color(QStringLiteral("PanelColorUISHText") + name, kind.text, QStringLiteral("Text"));
        b.color(QStringLiteral("PanelColorUISHBkg") + name, clWindow, QStringLiteral("Bkg"));
        b.check(QStringLiteral("CBEditorSHBold") + name, false, QStringLiteral("Bold"));
        b.check(QStringLiteral("CBEditorSHItalic") + name, kind.italic, QStringLiteral("Italic"));
    }
    b.check(QStringLiteral("CBEditorSHEnabled"), true, QStringLiteral("Enabled"));
    b.check(QStringLiteral("CBWordsWithBackground"), false, QStringLiteral("Words with background"));
    b.check(QStringLiteral("CBEditorSHFunctionSeparator"), true, QStringLiteral("Function Separator"));
    b.color(QStringLiteral("PanelColorUISHBkgFunctionSeparator"), 0x808080, QStringLiteral("Separator color"));
    b.spin(QStringLiteral("SESHFunctionSeparatorWidth"), 1, 1, 20, QStringLiteral("Width"));
    b.items(QStringLiteral("CBSHFunctionSeparatorStyle"), 0, QStringLiteral("Style"),
            {QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"), QStringLiteral("DashDot"),
             QStringLiteral("DashDotDot")});
    b.check(QStringLiteral("CBEditorSHMulticoloredBlocksStaples"), true, QStringLiteral("Multicolored Blocks Staples"));
    b.spin(QStringLiteral("SESHMulticoloredBlocksStaples"), 1, 1, 20, QStringLiteral("Width"));
    b.check(QStringLiteral("CBUISHLC_IF"), true, QStringLiteral("If"));
    b.check(QStringLiteral("CBUISHLC_LOOP"), true, QStringLiteral("Loop"));
    b.check(QStringLiteral("CBUISHLC_Cursor"), true, QStringLiteral("Cursor"));
    b.box(QStringLiteral("Lines colors"));
    const int lineColors[] = {0x0000FF, 0x0099FF, 0x33CC00, 0x99CC00, 0xFF6600, 0xCC00CC, 0xFFFF00};
    // The names count from 1 while the array counts from 0: i = 0 gives PanelColorUISHLC1 with
    // 0x0000FF, and i = 6 gives PanelColorUISHLC7 with 0xFFFF00. The bound 7 is written separately
    // from the array, so adding a color means changing both.
    for (int i = 0; i < 7; ++i)
        b.color(QStringLiteral("PanelColorUISHLC%1").arg(i + 1), lineColors[i], QString::number(i + 1));
    // Returns to the box opened before the syntax highlighting settings. The replacement list thus
    // belongs to the same box as the three check marks there, although it comes much later in the
    // table.
    b.box(QStringLiteral("AutoReplace"));
    b.sideText(QStringLiteral("MUIEditorAutoReplace"), QStringLiteral("DefAutoReplaceFile.br"),
               QStringLiteral("s*f=select * from"))
        .caption = QStringLiteral("Enter one item per line, format:  value=replacement");

    b.section(QStringLiteral("Code Assistant")).box(QStringLiteral("Code Assistant"));
    b.check(QStringLiteral("CBCodeAssistantAutomaticallyActivated"), true, QStringLiteral("Automatically activated"));
    b.spin(QStringLiteral("SECodeAssistantDelay"), 500, 1, 99999, QStringLiteral("Delay (ms)"));
    b.check(QStringLiteral("CBCodeAssistantDescribeUsers"), true, QStringLiteral("Describe users objects"));
    // Each pair holds a name suffix and a caption. They are kept apart because a suffix becomes
    // part of a name and key, while a caption may contain a space, as "Materialized Views" does.
    const std::pair<const char16_t *, const char16_t *> userObjects[] = {
        {u"Tables", u"Tables"},       {u"Views", u"Views"},
        {u"MaterializedViews", u"Materialized Views"}, {u"Sequences", u"Sequences"},
        {u"Functions", u"Functions"}, {u"Procedures", u"Procedures"},
        {u"Packages", u"Packages"},   {u"Types", u"Types"},
        {u"Synonyms", u"Synonyms"},
    };
    // The common prefix is itself the name of the setting added just above. An empty suffix would
    // therefore repeat that name and trip the duplicate check in the SettingsRegistry constructor.
    for (const auto &[suffix, caption] : userObjects)
        b.check(QStringLiteral("CBCodeAssistantDescribeUsers") + QString::fromUtf16(suffix), true,
                QString::fromUtf16(caption));
    // Here the key is spelled differently from the name. Lookups go by the name and the stored
    // value by the key, so aligning the two would lose touch with values already saved under the
    // present key.
    b.check(QStringLiteral("CBDescribeStandardFunctions"), true,
            QStringLiteral("Describe Standard Functions (to_char, to_date, etc)"))
        .key = QStringLiteral("CBDescribdStandardFunctions");
    b.check(QStringLiteral("CBDescribeUsers"), true, QStringLiteral("Describe Users"));
    b.check(QStringLiteral("CBDescribeKeywords"), true, QStringLiteral("Describe Keywords (select, begin, etc)"));
    b.check(QStringLiteral("CBDescribeTemplates"), true, QStringLiteral("Describe Templates"));
    b.check(QStringLiteral("CBDescribeDataTypes"), true, QStringLiteral("Data Types"));
    b.check(QStringLiteral("CBDescribeDataDictionaryViews"), true,
            QStringLiteral("Describe Data Dictionary Views (all_users, dba_tables, v$version, etc)"));
    b.check(QStringLiteral("CBCodeAssistantUseCache"), true, QStringLiteral("Use cache"));
    b.spin(QStringLiteral("SECodeAssistantCacheExpireAfter"), 15, 1, 99999, QStringLiteral("Expire After (minutes)"))
        .note = QStringLiteral("*If you want immediate clear cache use context menu from editor");

    b.section(QStringLiteral("Parameters Completion")).box(QStringLiteral("Parameters Completion"));
    b.check(QStringLiteral("CBParametersCompletionAutomaticallyActivated"), true,
            QStringLiteral("Automatically activated"));
    b.spin(QStringLiteral("SEParametersCompletionDelay"), 500, 1, 99999, QStringLiteral("Delay (ms)"));
    b.font(QStringLiteral("ParametersCompletionFont"), {QStringLiteral("Arial"), clWindowText, 10},
           QStringLiteral("Select font"));
    b.color(QStringLiteral("PanelParametersCompletionColor"), 0xD7FFFF, QStringLiteral("Background"));
    b.check(QStringLiteral("CBParametersCompletionShadow"), false, QStringLiteral("Shadow"));

    // The tree, the grid and the grid titles start from this same font. Each definition receives
    // its own copy, so the three are independent afterwards.
    const FontSetting dialogFont{QStringLiteral("Microsoft Sans Serif"), clWindowText, 10};
    b.section(QStringLiteral("UI Fonts"));
    SettingDef &appStyle = b.items(QStringLiteral("CBAppStyle"), 0, QStringLiteral("Application style*:"),
                                   {QStringLiteral("Windows"), QStringLiteral("Dark")});
    // The reference is used up before the next call on the Builder, which could move the vector
    // and leave it dangling. The key drops the "CB" of the name, so find needs "CBAppStyle" and
    // not "AppStyle".
    appStyle.key = QStringLiteral("AppStyle");
    appStyle.flags = SettingDef::WriteNonNegative | SettingDef::NeverRead | SettingDef::HiddenControl;
    b.box(QStringLiteral("View style:"));
    b.radio(QStringLiteral("RBGridFlatStyle"), true, QStringLiteral("Flat"));
    b.radio(QStringLiteral("RBGridSolidStyle"), false, QStringLiteral("Solid"));
    b.radio(QStringLiteral("RBGrid3DStyle"), false, QStringLiteral("3D"));
    b.box(QStringLiteral("Browser"));
    b.font(QStringLiteral("TreeViewDemoFont"), dialogFont, QStringLiteral("Select font"));
    b.box(QStringLiteral("Grid"));
    b.font(QStringLiteral("DBGridDemoFont"), dialogFont, QStringLiteral("Select font"));
    b.font(QStringLiteral("DBGridDemoTitleFont"), dialogFont, QStringLiteral("Select title font"));
    b.box(QStringLiteral("Editor"));
    b.font(QStringLiteral("SynMemoDemoFont"), {QStringLiteral("Courier New"), 0x800000, 10},
           QStringLiteral("Select font"));
    // Browser, Grid and Editor are each resumed to add their colors. In the table the fonts of all
    // three boxes come first and the colors after them, so code that wants a whole box has to
    // collect it by caption.
    b.box(QStringLiteral("Browser"));
    b.color(QStringLiteral("PanelBrowserBackgroundColor"), clWindow, QStringLiteral("Background color:"));
    b.box(QStringLiteral("Grid"));
    b.color(QStringLiteral("PanelGridBackgroundColor"), clWindow, QStringLiteral("Background color:"));
    b.box(QStringLiteral("Editor"));
    b.color(QStringLiteral("PanelEditorBackgroundColor"), clWindow, QStringLiteral("Background color:"));
    b.color(QStringLiteral("PanelEditorFontColor"), 0x800000, QStringLiteral("Font color:"));

    // The spaces around "Date" are part of the caption and so of the group identifier, "UI NLS
    // options/ Date ". A call to groupMembers without them finds nothing.
    b.section(QStringLiteral("UI NLS options")).box(QStringLiteral(" Date "));
    b.choiceButton(QStringLiteral("RBNLSDateUserDef"), QStringLiteral("User defined"));
    b.choiceButton(QStringLiteral("RBNLSDateWindowsFormat"), QStringLiteral("Windows format"));
    b.choiceButton(QStringLiteral("RBNLSDateOracleFormat"), QStringLiteral("Oracle format"));
    // Ties the three buttons above to one stored number under the key NLSDate. The buttons have no
    // key and are all off by default, so the default of the group comes from this definition
    // alone.
    b.numberChoice(QStringLiteral("NLSDate"), 2,
                   {QStringLiteral("RBNLSDateUserDef"), QStringLiteral("RBNLSDateWindowsFormat"),
                    QStringLiteral("RBNLSDateOracleFormat")});
    SettingDef &dateMask = b.text(QStringLiteral("ENLSDate"), {}, QStringLiteral("Mask"));
    dateMask.key = QStringLiteral("NLSDateUserValue");
    // Refers to the number choice by its name, which must match the call above. The first button
    // listed there is the user defined one, so moving it within that list would change which
    // button this mask depends on.
    dateMask.storedWhenFirstOf = QStringLiteral("NLSDate");
    // A new box gives the time buttons a group of their own. Under the date box, groupMembers
    // would return all five buttons together.
    b.box(QStringLiteral(" Time "));
    b.choiceButton(QStringLiteral("RBNLSTimeUserDef"), QStringLiteral("User defined"));
    b.choiceButton(QStringLiteral("RBNLSTimeWindowsFormat"), QStringLiteral("Windows format"));
    b.numberChoice(QStringLiteral("NLSTime"), 2,
                   {QStringLiteral("RBNLSTimeUserDef"), QStringLiteral("RBNLSTimeWindowsFormat")});
    SettingDef &timeMask = b.text(QStringLiteral("ENLSTime"), {}, QStringLiteral("Mask"));
    timeMask.key = QStringLiteral("NLSTimeUserValue");
    timeMask.storedWhenFirstOf = QStringLiteral("NLSTime");
    b.box({});
    // The default index 1 is the second entry, the one that spells out its format.
    b.items(QStringLiteral("RGUseExportNLSFormat"), 1, QStringLiteral("Export format"),
            {QStringLiteral("Use selected format"), QStringLiteral("Use default format (dd-mm-yyyy hh24:mi:ss)")});
}

void windowSections(Builder &b)
{
    b.section(QStringLiteral("Objects"));
    b.items(QStringLiteral("CBObjectsDblClickForTablesAndViews"), 0,
            QStringLiteral("Double-click action for Tables and Views:"),
            {QStringLiteral("Open"), QStringLiteral("Query data"), QStringLiteral("View"), QStringLiteral("View data")})
        .flags = SettingDef::WriteNonNegative;
    b.check(QStringLiteral("CBShowReadOnlyMenuItems"), false,
            QStringLiteral("Show context menu items for \"Read Only\" mode"));
    b.check(QStringLiteral("CBShowObjectsCountInTheTree"), true,
            QStringLiteral("Show objects count in the tree when node is expanding"));
    // The caption is only clear directly after the setting above, whose object count it refers to.
    b.check(QStringLiteral("CBShowObjectsCountInTheTreeShowZero"), false, QStringLiteral("Show zero"));
    b.check(QStringLiteral("CBAlwaysAddOwner"), false, QStringLiteral("Always add owner name"));
    b.spin(QStringLiteral("SEMaximumRecentObjects"), 10, 1, 999, QStringLiteral("Maximum recent objects:"));
    b.check(QStringLiteral("CBShowSecondaryTablesInTablesList"), false,
            QStringLiteral("Show secondary and IOT overflow tables in the tables list"));
    b.check(QStringLiteral("CBShowNestedTablesInTheTablesList"), false,
            QStringLiteral("Show nested tables in the tables list"));

    b.section(QStringLiteral("Program Window")).box(QStringLiteral("TortoiseMerge"));
    b.check(QStringLiteral("CBCheckForUpdatesBeforeCompiling"), false, QStringLiteral("Check for updates before compiling"));
    b.check(QStringLiteral("CBShowChangesBeforeCompiling"), false, QStringLiteral("Show my changes before compiling"));
    // In a Qt caption "&&" is shown as one ampersand, since a single one marks a shortcut letter.
    // The group identifier keeps the text as written, with both ampersands and the slash.
    b.box(QStringLiteral("Head && body package / type saving"));
    b.radio(QStringLiteral("RBHeadBodyPackageSavingTogether"), true, QStringLiteral("Together"));
    b.radio(QStringLiteral("RBHeadBodyPackageSavingSeparately"), false, QStringLiteral("Separately"));
    b.box({});
    b.check(QStringLiteral("CBTrimRightWhitespacesBeforeSaveToFile"), false,
            QStringLiteral("Trim right whitespaces before save to file"));
    b.check(QStringLiteral("CBProcWindowCompileInBackground"), true, QStringLiteral("Compile in background"));

    b.section(QStringLiteral("Test Window")).box(QStringLiteral("Test script"));
    b.check(QStringLiteral("CBTestWindowAutoCommitAfterExecute"), false, QStringLiteral("AutoCommit after Execute"));
    b.check(QStringLiteral("CBUpdateWatchesVariablesAfterEachStep"), true,
            QStringLiteral("Update watches variables after each step"));
    b.check(QStringLiteral("CBTestWindowShowCallStack"), true, QStringLiteral("Show Call stack"));
    b.check(QStringLiteral("CBTestWindowShowBreakpointsTab"), true, QStringLiteral("Show Breakpoints tab"));
    b.check(QStringLiteral("CBTestWindowHTPOutputEnableByDefault"), false, QStringLiteral("HTP Output enable by default"));
    b.check(QStringLiteral("CBCheckForDebugInformationInTheTestProcedure"), true,
            QStringLiteral("Check for debug information in the test procedure"));
    b.check(QStringLiteral("CBSaveTestScriptinSQLFormat"), false,
            QStringLiteral("Save Test Script in .sql format (without save parameters)"));
    b.box(QStringLiteral("Profiler"));
    b.check(QStringLiteral("CBProfilerShow0Occurrences"), false, QStringLiteral("Show 0 occurrences"));
    // Counted from 0, the default 1 stands for milliseconds.
    b.items(QStringLiteral("RGProfilerTimeUnits"), 1, QStringLiteral("Time units:"),
            {QStringLiteral("Seconds"), QStringLiteral("Milliseconds"), QStringLiteral("Microseconds")});
    b.color(QStringLiteral("PanelProfilerGraphicalTimeDisplayColor"), 0x4080FF,
            QStringLiteral("Background color graphical time display:"));

    b.section(QStringLiteral("SQL Window"));
    b.check(QStringLiteral("CBAutoCommitSQL"), false, QStringLiteral("AutoCommit SQL"));
    b.check(QStringLiteral("CBAutoCommitPostedRecords"), false, QStringLiteral("After Insert / Update ask"))
        .flags = SettingDef::HiddenControl;
    b.check(QStringLiteral("CBFieldsAsString"), false, QStringLiteral("Fields as string"));
    b.check(QStringLiteral("CBHideROWIDColumn"), false, QStringLiteral("Hide ROWID column"));
    b.box(QStringLiteral("Rows colors"));
    b.check(QStringLiteral("CBGridRowsColors"), true, QStringLiteral("Enabled"));
    b.box({});
    b.check(QStringLiteral("CBQueryDataAddAliasForObject"), true, QStringLiteral("\"Query data\" add alias for object"));
    b.check(QStringLiteral("CBQueryDataGenScrWithColNames"), false,
            QStringLiteral("\"Query data\" generate script with columns names"));
    // Resumes the box of CBGridRowsColors, so both colors belong with the check mark that enables
    // them, although two other settings stand between them in the table.
    b.box(QStringLiteral("Rows colors"));
    b.color(QStringLiteral("PanelGridColor1"), 0xFFFFFF, QStringLiteral("1 color"));
    b.color(QStringLiteral("PanelGridColor2"), 0xD9FFEC, QStringLiteral("2 color"));
    b.box({});
    b.check(QStringLiteral("CBSQLWindowShowDictionaryInfoInResultGrid"), true,
            QStringLiteral("Show dictionary info in result grid"));
    b.check(QStringLiteral("CBSQLWindowShowGutter"), false, QStringLiteral("Show gutter (line numbers)"));
    b.check(QStringLiteral("CBSQLWindowTrimFixedChar"), false, QStringLiteral("Trim fixed char"));
    // The maximum of nine nines still fits a 32-bit int, whose limit is 2147483647; one more digit
    // would not.
    b.spin(QStringLiteral("SERecordsPerPage"), 25, 1, 999999999, QStringLiteral("Records per page"));
    b.check(QStringLiteral("CBSQLWindowFetchAllRecords"), false, QStringLiteral("Fetch all records"));

    b.section(QStringLiteral("Find DB Objects"));
    // Starting from 5, a step of 2 stays on odd numbers and meets both limits exactly: 5, 3, 1
    // downwards and 5, 7, 9 up to 25.
    b.spin(QStringLiteral("SECountLinesSrcCode"), 5, 1, 25, QStringLiteral("The number of lines of preview source code"))
        .step = 2;

    b.section(QStringLiteral("Table editor")).box(QStringLiteral("Optional pages visible"));
    b.check(QStringLiteral("CBTableEditorData"), true, QStringLiteral("Data"));
    b.check(QStringLiteral("CBTableEditorTriggers"), true, QStringLiteral("Triggers"));
    b.check(QStringLiteral("CBTableEditorPrivileges"), true, QStringLiteral("Privileges"));
}

void fileSections(Builder &b)
{
    b.section(QStringLiteral("Backup Files")).box(QStringLiteral("Backup Files"));
    b.radio(QStringLiteral("RBBackupFilesDisabled"), false, QStringLiteral("Disabled"));
    b.radio(QStringLiteral("RBBackupFilesSaveInSameDirectory"), true, QStringLiteral("Save in same directory"));
    b.radio(QStringLiteral("RBBackupFilesSaveInRelativePath"), false, QStringLiteral("Save in relative path"));
    b.radio(QStringLiteral("RBBackupFilesSaveInAbsolutePath"), false, QStringLiteral("Save in absolute path"));
    // Both paths are in the table whichever button is chosen. They share the box with the buttons,
    // but having no group they do not show up in groupMembers.
    b.text(QStringLiteral("EBackupRelativePath"), QStringLiteral("Backup"), QStringLiteral("Relative path"));
    b.text(QStringLiteral("EBackupAbsolutePath"), {}, QStringLiteral("Absolute path"));
    b.box(QStringLiteral("Recovery"));
    b.check(QStringLiteral("CBBackupSaveOnTimeInterval"), true, QStringLiteral("Save on time interval"));
    b.check(QStringLiteral("CBBackupSaveOnExecute"), true, QStringLiteral("Save on execute"));
    b.spin(QStringLiteral("SEBackupTimeInterval"), 2, 1, 9999, QStringLiteral("minutes"));
    b.box(QStringLiteral("Closed Windows"));
    b.check(QStringLiteral("CBSaveWindowScript"), true, QStringLiteral("Save window script on close window"));
    b.spin(QStringLiteral("SECountSaveWindowsScripts"), 15, 1, 9999, QStringLiteral("Save last ... scripts"));

    // This section holds two independent sets of radio buttons, kept apart only by their boxes. In
    // a single box they would form one group of eight with two buttons on by default.
    b.section(QStringLiteral("Files Format")).box(QStringLiteral("End - of - line format"));
    b.radio(QStringLiteral("RBEOLFormatDefault"), true, QStringLiteral("Default"));
    b.radio(QStringLiteral("RBEOLFormatWin"), false, QStringLiteral("Windows (CR + NL)"));
    b.radio(QStringLiteral("RBEOLFormatUnix"), false, QStringLiteral("Unix (NL)"));
    b.radio(QStringLiteral("RBEOLFormatMacintosh"), false, QStringLiteral("Macintosh (CR)"));
    b.box(QStringLiteral("Encoding"));
    b.check(QStringLiteral("CBEncodingAutodetect"), true, QStringLiteral("Autodetect (ANSI or UTF-8)"));
    b.box(QStringLiteral("Default encoding"));
    b.radio(QStringLiteral("RBDefaultEncodingANSI"), true, QStringLiteral("ANSI"));
    b.radio(QStringLiteral("RBDefaultEncodingUTF8"), false, QStringLiteral("UTF-8"));
    b.radio(QStringLiteral("RBDefaultEncodingUnicode"), false, QStringLiteral("Unicode"));
    b.radio(QStringLiteral("RBDefaultEncodingSwappedUnicode"), false, QStringLiteral("Swapped Unicode"));
}

void otherSections(Builder &b)
{
    b.section(QStringLiteral("Export")).box(QStringLiteral("Common"));
    b.check(QStringLiteral("CBAlwaysAddOwnerForExport"), false, QStringLiteral("Always add owner name"));
    b.box(QStringLiteral("DML export options"));
    b.check(QStringLiteral("CBExportAddCommitIntoScriptAfterDMLStatements"), true,
            QStringLiteral("Add \"Commit\" into script after DML statements"));
    b.items(QStringLiteral("CBSeparatorCharacterForDMLStatements"), 0,
            QStringLiteral("Separator Character for DML statements:"), kSeparatorItems);
    b.box(QStringLiteral("DDL export options"));
    // Uses the same list as the DML setting above but under its own name, so the two separators
    // can be chosen independently.
    b.items(QStringLiteral("CBSeparatorCharacterForDDLStatements"), 0,
            QStringLiteral("Separator Character for DDL statements:"), kSeparatorItems);
    b.check(QStringLiteral("CBAddFieldsListIntoViewScript"), false, QStringLiteral("Add fields list into View script"));
    b.check(QStringLiteral("CBIncludeTablespaceInformationForTableScript"), true,
            QStringLiteral("Include Tablespace information for Table script"));
    b.check(QStringLiteral("CBIncludeStorageInformationForTableScript"), true,
            QStringLiteral("Include Storage information for Table script"));
    // This caption contains a slash itself, so the group identifier has more than one. That does
    // no harm because identifiers are compared as a whole and not split again.
    b.box(QStringLiteral("Byte / Char precision in columns names for string datatypes"));
    b.radio(QStringLiteral("RBByteCharPrecisionOnlyChar"), true,
            QStringLiteral("Specify only CHAR [ varchar2(10) only for varchar2(10 byte) as Oracle default ]"));
    b.radio(QStringLiteral("RBByteCharPrecisionAlways"), false,
            QStringLiteral("Always [ varchar2(10 byte) && varchar2(10 char) always must specify precision ]"));
    b.radio(QStringLiteral("RBByteCharPrecisionNever"), false,
            QStringLiteral("Never [ varchar2(10 byte) && varchar2(10 char)  as varchar2(10) ]"));

    b.section(QStringLiteral("Printing")).box(QStringLiteral("General"));
    b.items(QStringLiteral("CBColorMode"), 0, QStringLiteral("Color mode"),
            {QStringLiteral("Color"), QStringLiteral("Black-White"), QStringLiteral("Grayscale")});
    b.check(QStringLiteral("CBShowPrintDialog"), false, QStringLiteral("Show print dialog"));
    b.check(QStringLiteral("CBPrintLineNumbers"), false, QStringLiteral("Print line numbers"));
    b.check(QStringLiteral("CBWrapLinesWhilePrinting"), false, QStringLiteral("Wrap lines while printing"));

    b.section(QStringLiteral("Check online updates interval"))
        .box(QStringLiteral("Updates - Check online updates interval"));
    b.radio(QStringLiteral("RBOnlineUpdatesApplicationStart"), false, QStringLiteral("Application Start"));
    b.radio(QStringLiteral("RBOnlineUpdatesDaily"), true, QStringLiteral("Daily"));
    b.radio(QStringLiteral("RBOnlineUpdatesWeakly"), false, QStringLiteral("Weakly"));
    b.radio(QStringLiteral("RBOnlineUpdatesMonthly"), false, QStringLiteral("Monthly"));
    b.radio(QStringLiteral("RBOnlineUpdatesNever"), false, QStringLiteral("Never \\ Disabled \\ Only manually"));
    b.box({});
    // Settings, so that a build names its own update server and carries its own signing key (PEM).
    b.text(QStringLiteral("UpdateServerAddress"), QStringLiteral("https://tesmora.org/"), QStringLiteral("Update server"))
        .flags = SettingDef::HiddenControl;
    b.text(QStringLiteral("UpdatePublicKey"), {}, QStringLiteral("Update signing key")).flags = SettingDef::HiddenControl;
    // The name, with its space, also serves as the key. The two flags are joined because assigning
    // flags replaces whatever was set before.
    SettingDef &latest = b.text(QStringLiteral("Latest update"), QStringLiteral("Never"), QStringLiteral(" Latest update: "));
    latest.flags = SettingDef::NeverWritten | SettingDef::HiddenControl;

    // The marker belongs to no section, and starting the empty one also clears the box. With the
    // key emptied as well, the name is all that identifies it.
    b.section({});
    b.portableMarker(QStringLiteral("CBPortableMode"), QStringLiteral("Portable mode*"));

    b.section(QStringLiteral("ConfigRefreshGridDataSet"));
    // The default is one text with numbers separated by commas; this table does not split it or
    // check the numbers.
    b.text(QStringLiteral("RefreshDelays"), QStringLiteral("1, 2, 3, 5, 10, 15, 20, 30, 45, 60"), {}).flags =
        SettingDef::NeverWritten | SettingDef::HiddenControl;
}

} // namespace

SettingsRegistry::SettingsRegistry(std::vector<SettingDef> defs)
    : m_defs(std::move(defs))
{
    // Stores positions rather than pointers, so the index stays right when a registry is copied or
    // moved. It also means that m_defs must not be reordered or shortened after this loop.
    for (int i = 0; i < static_cast<int>(m_defs.size()); ++i) {
        const QString name = m_defs[static_cast<size_t>(i)].name.toLower();
        // Names have to be unique across all sections, ignoring case, because the index knows
        // nothing of sections. The check works in debug builds only; elsewhere a later duplicate
        // takes over the index entry, and the earlier definition stays in the table but can no
        // longer be found by name.
        Q_ASSERT_X(!m_index.contains(name), "SettingsRegistry", "duplicate preference name");
        m_index.insert(name, i);
    }
}

const SettingsRegistry &SettingsRegistry::standard()
{
    // Built on the first call and once only, even when several threads arrive together, as C++
    // guarantees for local statics. The order of the five calls is the order of the definitions in
    // the table. Pointers and references obtained from this registry stay valid until it is
    // destroyed at program exit.
    static const SettingsRegistry registry = [] {
        Builder b;
        oracleSections(b);
        userInterfaceSections(b);
        windowSections(b);
        fileSections(b);
        otherSections(b);
        return SettingsRegistry(b.take());
    }();
    return registry;
}

// Ignores case, since the name is lowered just as it was when the index was built. Returns null
// for an unknown name, so use it where a name may be missing. It looks for the name and not the
// key: "NLSDateUserValue" is not found, "ENLSDate" is.
const SettingDef *SettingsRegistry::find(const QString &name) const
{
    const auto it = m_index.constFind(name.toLower());
    return it == m_index.cend() ? nullptr : &m_defs[static_cast<size_t>(*it)];
}

// For callers that rely on the preference being there: an unknown name ends in an exception that
// quotes it, so the returned reference needs no check.
const SettingDef &SettingsRegistry::at(const QString &name) const
{
    const SettingDef *def = find(name);
    if (!def)
        throw Error(QStringLiteral("Unknown preference \"%1\"").arg(name));
    return *def;
}

// Goes through the whole table and returns the buttons in table order, or an empty list for an
// unknown group. Unlike find, it compares the text exactly, including case and spaces.
std::vector<const SettingDef *> SettingsRegistry::groupMembers(const QString &group) const
{
    std::vector<const SettingDef *> members;
    for (const SettingDef &def : m_defs)
        if (def.kind == SettingKind::Radio && def.group == group)
            members.push_back(&def);
    return members;
}
