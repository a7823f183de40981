#pragma once

#include "core/services/ServiceSlot.h"

#include <QString>
#include <QStringList>
#include <optional>

// The owner and name a user chose for a new table; the name as generated SQL writes it.
struct NewTableName
{
    QString owner;
    QString name;
};

// Dialogs of the object editors that the object library opens; the editors install them. Until then
// the commands that need them stay hidden.
class ObjectEditorDialogServices
{
public:
    virtual ~ObjectEditorDialogServices() = default;

    // "New Table Name" for a copy of owner.name, the owner chosen among owners; nullopt on Cancel.
    virtual std::optional<NewTableName> AskNewTableName(const QStringList &owners, const QString &owner,
                                                        const QString &name) = 0;
};

class NullObjectEditorDialogServices : public ObjectEditorDialogServices
{
public:
    std::optional<NewTableName> AskNewTableName(const QStringList &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

using ObjectEditorDialogs = ServiceSlot<ObjectEditorDialogServices, NullObjectEditorDialogServices>;
