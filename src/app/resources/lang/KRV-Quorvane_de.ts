<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Startup</name>
    <message>
        <source>Checking hardware...</source>
        <translation>Hardware wird geprüft …</translation>
    </message>
    <message>
        <source>Loading data...</source>
        <translation>Daten werden geladen …</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Application</name>
    <message>
        <source>Quorvane</source>
        <translation>Quorvane</translation>
    </message>
</context>
<context>
    <name>krv::Language</name>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
</context>
<context>
    <name>SplashScreen</name>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>No data loaded.</source>
        <translation>Keine Daten geladen.</translation>
    </message>
    <message>
        <source>The file "%1" does not exist.</source>
        <translation>Die Datei „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>"%1" is a folder, not a file.</source>
        <translation>„%1“ ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>Cannot open "%1" yet: this version has no loader for this file type.</source>
        <translation>„%1“ kann noch nicht geöffnet werden: Diese Version hat für diesen Dateityp noch kein Ladeprogramm.</translation>
    </message>
    <message>
        <source>This file type is not supported.</source>
        <translation>Dieser Dateityp wird nicht unterstützt.</translation>
    </message>
    <message>
        <source>Cannot import the segmentation "%1" yet: no dataset is loaded.</source>
        <translation>Die Segmentierung „%1“ kann noch nicht importiert werden: Es ist kein Datensatz geladen.</translation>
    </message>
    <message>
        <source>Cannot import the mesh "%1" yet: this version has no mesh importer.</source>
        <translation>Das Netz „%1“ kann noch nicht importiert werden: Diese Version hat keinen Netz-Import.</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Dateifehler</translation>
    </message>
</context>
</TS>
