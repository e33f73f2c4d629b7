<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Startup</name>
    <message>
        <source>Checking hardware...</source>
        <translation>Checking hardware …</translation>
    </message>
    <message>
        <source>Loading data...</source>
        <translation>Loading data …</translation>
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
        <translation>English</translation>
    </message>
    <message>
        <source>German</source>
        <translation>German</translation>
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
        <translation>No data loaded.</translation>
    </message>
    <message>
        <source>The file "%1" does not exist.</source>
        <translation>The file "%1" does not exist.</translation>
    </message>
    <message>
        <source>"%1" is a folder, not a file.</source>
        <translation>"%1" is a folder, not a file.</translation>
    </message>
    <message>
        <source>Cannot open "%1" yet: this version has no loader for this file type.</source>
        <translation>Cannot open "%1" yet: this version has no loader for this file type.</translation>
    </message>
    <message>
        <source>This file type is not supported.</source>
        <translation>This file type is not supported.</translation>
    </message>
    <message>
        <source>Cannot import the segmentation "%1" yet: no dataset is loaded.</source>
        <translation>Cannot import the segmentation "%1" yet: no dataset is loaded.</translation>
    </message>
    <message>
        <source>Cannot import the mesh "%1" yet: this version has no mesh importer.</source>
        <translation>Cannot import the mesh "%1" yet: this version has no mesh importer.</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>File Error</translation>
    </message>
</context>
</TS>
