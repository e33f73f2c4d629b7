// Looks up a resource and finds the DB_ID node by its path.
auto resource = resources->getResource(int(resourceId(entry)));
auto* id = node->findByPath("DB_ID");
