#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>
#include <functional>

class QsciScintilla;

// The parameter hint every editor shares: typing "(" after a routine name asks the lookup for the
// routine's parameter lists and shows them below the line, one list per line.
class EditorParameterHint : public QObject
{
    Q_OBJECT

public:
    // The parameter lists of the routine `name` (dotted as written) whose "(" is at byte `position`.
    using Lookup = std::function<QStringList(QsciScintilla &editor, const QString &name, int position)>;

    explicit EditorParameterHint(QObject *parent = nullptr);

    void setLookup(Lookup lookup) { m_lookup = std::move(lookup); }
    void setAutomaticallyActivated(bool on) { m_automatic = on; }
    void setDelay(int milliseconds) { m_delay = milliseconds; }
    void setBackground(const QColor &color) { m_background = color; }
    void setFont(const QFont &font) { m_font = font; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    // Whether the hint window may cast the drop shadow the desktop gives tool tips.
    void setShadow(bool on) { m_shadow = on; }

    void attach(QsciScintilla &editor);
    void detach(QsciScintilla &editor);

    // Shows the hint for the innermost open "(" before the caret on its line; false when there is
    // none or the lookup found nothing.
    bool showHint(QsciScintilla &editor);

    // The dotted name just before the "(" that ends `textBefore`, quotes kept; empty when none.
    static QString nameBeforeParenthesis(QStringView textBefore);

private:
    bool showHintAt(QsciScintilla &editor, long parenthesis);
    void styleHint(QsciScintilla &editor) const;
    void shadeHintWindow(QsciScintilla &editor) const;

    Lookup m_lookup;
    bool m_automatic = true;
    int m_delay = 500;
    QColor m_background = QColor(0xFF, 0xFF, 0xD7);
    QFont m_font = QFont(QStringLiteral("Arial"), 10);
    QColor m_textColor = Qt::black;
    bool m_shadow = false;
};
