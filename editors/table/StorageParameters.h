#pragma once

#include "objects/operations/DictionaryRows.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class StorageEdits;

// The storage of a partition or an index as the storage dialog edits it; sizes in bytes, as text.
struct StorageValues
{
    QString tablespace;
    QString pctFree;
    QString pctUsed; // a partition's only
    QString iniTrans;
    QString maxTrans;
    QString initialExtent;
    QString nextExtent;
    QString pctIncrease;
    QString minExtents;
    QString maxExtents; // 2147483645 for unlimited
};

// A tablespace's defaults for new segments, or none for an unknown name.
using TablespaceDefaults = std::function<std::optional<StorageValues>(const QString &tablespace)>;

// The defaults of the tablespaces the dictionary listed (TDM_SPR::TablespacesSql's rows), and their names.
TablespaceDefaults TablespaceDefaultsOf(DictionaryRows tablespaces);
QStringList TablespaceNamesOf(const DictionaryRows &tablespaces);

// The modal "Storage parameters" dialog: tablespace, percentages, transaction slots and the storage
// clause, sizes with their unit (Bytes, KB, MB, GB, TB). Choosing a tablespace while it shows fills the
// storage fields with that tablespace's defaults.
class TFrmStorageParameters : public QDialog
{
    Q_OBJECT

public:
    TFrmStorageParameters(const QStringList &tablespaces, TablespaceDefaults defaults, QWidget *parent = nullptr);

    // `withPctUsed`: a partition's dialog, whose %Used is writable.
    void show(const StorageValues &values, bool withPctUsed);
    // The edited values; every size is checked before any is given, so a bad one changes nothing.
    // Empty with the reason in `problem` when a size is not a whole number.
    std::optional<StorageValues> values(QString &problem) const;

    StorageEdits *GBStorage;

private:
    void showSizes(const StorageValues &values);
    void accept() override;

    TablespaceDefaults m_defaults;
};

// The bytes of a size typed with its unit (0 Bytes, 1 KB, 2 MB, 3 GB, 4 TB), in 64 bits; empty for an
// empty text, none for text that is not a whole number or a size beyond 64 bits.
std::optional<QString> StorageBytes(const QString &text, int unit);
