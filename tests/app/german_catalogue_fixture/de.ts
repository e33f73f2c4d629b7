<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>krv::Panel</name>
    <message>
        <source>Translated</source>
        <translation>Übersetzt</translation>
    </message>
    <message>
        <source>Untranslated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation>In the wrong context: lupdate's guess, not the helper's</translation>
    </message>
</context>
<context>
    <name>PanelDialog</name>
    <message>
        <source>Tip</source>
        <translation>Hinweis</translation>
    </message>
</context>
<context>
    <name>Hints</name>
    <message>
        <source>Zoom: %1</source>
        <translation>Zoomen: %1</translation>
    </message>
</context>
<context>
    <name>Explicit</name>
    <message>
        <source>Named</source>
        <translation>Benannt</translation>
    </message>
</context>
</TS>
