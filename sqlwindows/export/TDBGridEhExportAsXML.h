#pragma once

#include "platform/grid/export/TDBGridEhExport.h"

// Rows as a flat XML document: the declaration with its encoding, <Root>, one <Item> per row with
// an element per column holding the cell's text as the grid shows it (empty for null). Element names
// are the column names made valid XML names; a column whose name had to change keeps it in a
// "name" attribute. Columns that hold no value of their own (ROWID, binary, stand-ins) are left out.
class TDBGridEhExportAsXML : public TDBGridEhExport
{
protected:
    void WritePrefix() override;
    void WriteRecord() override;
    void WriteSuffix() override;

private:
    struct Element
    {
        int column;
        QString open;
        QString close;
    };
    QList<Element> m_elements;
};

// The name as an XML element name: characters a name may not hold become "_", and a name that may
// not start as it does gets a leading "_".
QString XmlElementName(const QString &name);
