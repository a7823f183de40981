#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariantList>
#include <deque>
#include <optional>

// The pipes of one database (DBMS_PIPE): messages (lists of items) by pipe name, in the order sent,
// each taken by one receiver. Outside transactions: a message sent stays sent.
class PipeBoard
{
public:
    using Message = QVariantList;

    void send(const QString &pipe, const Message &message);
    // The oldest message of `pipe`, taken; nothing when it is empty.
    std::optional<Message> receive(const QString &pipe);
    void purge(const QString &pipe);

private:
    QMutex m_mutex;
    QHash<QString, std::deque<Message>> m_pipes;
};
