#pragma once

#include "core/files/FileAccess.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

// One element of the program's own small XML format: either a value or child elements.
class TXmlNodeWj
{
public:
    explicit TXmlNodeWj(QString name, QString value = {});

    const QString &Name() const { return m_name; }
    const QString &Value() const { return m_value; }
    const std::vector<std::unique_ptr<TXmlNodeWj>> &Nodes() const { return m_nodes; }
    int NodeCount() const { return static_cast<int>(m_nodes.size()); }
    // No value and no children.
    bool IsEmpty() const { return m_value.isEmpty() && m_nodes.empty(); }

    // The first child of that name, letter case aside; null when none.
    const TXmlNodeWj *NodeByName(const QString &name) const;
    // The value of that child; empty when there is none.
    QString ValueOf(const QString &name) const;
    // 0 for an empty value, else the value as a number; 0 too when it is no number.
    qint64 GetValueAsInt64() const;

    TXmlNodeWj &NodeAdd(std::unique_ptr<TXmlNodeWj> node);
    TXmlNodeWj &NodeAddText(const QString &name, const QString &value);
    TXmlNodeWj &NodeAddText(const QString &name, qint64 value);

private:
    QString m_name;
    QString m_value;
    std::vector<std::unique_ptr<TXmlNodeWj>> m_nodes;
};

// A document of that format. Every element is written "<tesmora_name>...</tesmora_name>" without
// declaration, attributes or blanks, values with the five XML entities; the file is UTF-8 with a
// byte-order mark and one line break at the end. Files without the mark are read in the legacy code
// page, and values written without entities still read unless they look like elements.
class TNativeXmlWj
{
public:
    static inline const QString Prefix = QStringLiteral("tesmora_");

    explicit TNativeXmlWj(const QString &rootName = {});

    TXmlNodeWj &Root() { return *m_root; }
    const TXmlNodeWj &Root() const { return *m_root; }

    QByteArray toBytes() const;
    // Throws Error when the text holds an element without its end: the document is damaged.
    void parse(const QString &text);

    // Replaces the file as a whole (written aside, then renamed): a crash never leaves half a file.
    // Throws Error.
    void SaveToFile(const QString &fileName, FileAccess access = FileAccess::Default) const;
    // Throws Error when the file cannot be read or is damaged.
    void LoadFromFile(const QString &fileName);

private:
    std::unique_ptr<TXmlNodeWj> m_root;
};
