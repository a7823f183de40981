#pragma once

#include "platform/editor/LongLineTails.h"
#include "platform/editor/Scintilla.h"
#include "platform/editor/plsql/PlsqlAnalysis.h"

#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qscilexercustom.h>
#undef signals
#undef slots

#include <memory>

// Styles and folds one editor's text from the PL/SQL analysis of the shared lexer definition, so
// that colours, folding and everything that asks whether a position is inside a comment or string
// agree. The analysis follows the editor's text through its modification notices; styling asks it
// only for the part of the text Scintilla needs. The part of a long line past what is shown stays
// unstyled by tokens (see LongLineTails).
class PlsqlSciLexer : public QsciLexerCustom
{
    Q_OBJECT

public:
    explicit PlsqlSciLexer(PlsqlLexerDefinition &definition, QObject *parent = nullptr);
    ~PlsqlSciLexer() override;

    const char *language() const override { return "PL/SQL"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;
    void setEditor(QsciScintilla *editor) override;

    QColor color(int style) const override;
    QColor paper(int style) const override;
    QFont font(int style) const override;
    bool caseSensitive() const override { return false; }
    const char *wordCharacters() const override;
    // The editor's own font and paper, under the styles' colours and bold or italic.
    void setFont(const QFont &font, int style = -1) override;
    void setPaper(const QColor &paper, int style = -1) override;

    PlsqlLexerDefinition &definition() const { return m_definition; }
    PlsqlAnalysis &analysis() { return m_analysis; }
    LongLineTails &longLines() { return *m_longLines; }

    // Fold header lines' display texts, for the folded view.
    QString foldText(int line);

private:
    void onModified(int position, int type, const char *text, int length);
    void applyLook();
    void restyleAll();
    // Styles the bytes [from, to) by their tokens, going on from where styling stands.
    void styleTokens(long from, long to);
    void updateFoldLevels(long firstLine, long lastLine);
    LexerStyleId effectiveStyle(int style) const;

    PlsqlLexerDefinition &m_definition;
    PlsqlAnalysis m_analysis;
    QFont m_baseFont;
    QColor m_basePaper = Qt::white;
    QMetaObject::Connection m_modified;
    std::unique_ptr<LongLineTails> m_longLines;
    long m_pendingDeleteOffset = -1;
    int m_pendingDeleteChars = 0;
};
