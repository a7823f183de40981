#pragma once

#include "platform/editor/AutoReplaceList.h"

#include <QObject>

class QsciScintilla;

// The auto-replace that every editor shares: attached editors replace a value of the list as soon as
// the character that ends it is typed.
class EditorAutoReplace : public QObject
{
    Q_OBJECT

public:
    explicit EditorAutoReplace(QObject *parent = nullptr);

    AutoReplaceList &list() { return m_list; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    void attach(QsciScintilla &editor);
    void detach(QsciScintilla &editor);

private:
    void charAdded(QsciScintilla &editor, int character);

    AutoReplaceList m_list;
    bool m_enabled = true;
};
