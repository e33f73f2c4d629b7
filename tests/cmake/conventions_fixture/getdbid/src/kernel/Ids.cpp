// The record model and the case layer may name the id.
ITSLongAttribute* id = getDbId(node); // "DB_ID"
