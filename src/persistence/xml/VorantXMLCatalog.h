#pragma once

// The catalog of the XML store: an existing repository is one table per folder of the
// root, without fields or indexes.

#include "VorantBrokers.h"

class TVorantXMLCatalog : public TVorantBrokerCatalog
{
    Q_OBJECT

public:
    using TVorantBrokerCatalog::TVorantBrokerCatalog;

    // Table information only.
    TVorantCatalogFeatures Features() const override;
    // One table per folder of the root, named after it, in name order ignoring case;
    // nothing when the root is missing.
    void InitTableMetadatas(TVorantTableMetadatas *tableMetadatas) override;
};
