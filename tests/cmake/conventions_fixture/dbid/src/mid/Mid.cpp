// A comment may say that the record keeps "DB_ID" and that getResource(id) looks up.
/* or kernel::getDbId(entry) in a block */
bool hasResource(Element* element);
auto resource = krv::CaseEntries::resourceOfId(resources, id);
    auto* id = dynamic_cast<ITSLongAttribute*>(node->findByPath("DB_ID"));
