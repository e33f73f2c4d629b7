<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>krv::Dialog</name>
    <message>
        <source>###Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>#TabLabel</source>
        <comment>Main tab</comment>
        <translation>Main</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>#Hint</source>
        <translation>Hint in the context without the namespace</translation>
    </message>
</context>
</TS>
