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
    <message>
        <source>Crash report</source>
        <translation>Absturzbericht</translation>
    </message>
    <message>
        <source>The program ended unexpectedly last time. A crash log was saved to
%1</source>
        <translation>Das Programm wurde beim letzten Mal unerwartet beendet. Ein Absturzprotokoll wurde gespeichert unter
%1</translation>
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
<context>
    <name>krv::SplashScreen</name>
    <message>
        <source>Version %1.%2.%3 (rev. %4)</source>
        <translation>Version: %1.%2.%3 (Revision: %4)</translation>
    </message>
    <message>
        <source>This is edition isn't a certificated medicine product (CE / FDA).</source>
        <translation>Diese Ausgabe ist kein zertifiziertes Medizinprodukt.</translation>
    </message>
</context>
<context>
    <name>krv::GettingStartedDialog</name>
    <message>
        <source>###BrowseProjects</source>
        <translation>Ordner nach Quorvane-Projekten durchsuchen</translation>
    </message>
    <message>
        <source>###BrowseDicom</source>
        <translation>Ordner nach DICOM-Datensätzen durchsuchen</translation>
    </message>
    <message>
        <source>###OpenFile</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>###OpenCD</source>
        <translation>DICOM-CD / Patienten-CD öffnen</translation>
    </message>
    <message>
        <source>###ImportDicom</source>
        <translation>DICOM-Datensätze importieren</translation>
    </message>
    <message>
        <source>###Welcome to </source>
        <translation>Willkommen bei </translation>
    </message>
    <message>
        <source>###SelectStartTask</source>
        <translation>Wählen Sie unten eine Aufgabe oder einen Datensatz, um zu beginnen.</translation>
    </message>
    <message>
        <source>###WhatToDo</source>
        <translation>Was möchten Sie tun?</translation>
    </message>
    <message>
        <source>###RecentFiles</source>
        <translation>Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>###RecentTimestamps</source>
        <translation>Zuletzt geändert</translation>
    </message>
    <message>
        <source>###NoDisksTitle</source>
        <translation>Keine CD gefunden</translation>
    </message>
    <message>
        <source>###NoDisksMessage</source>
        <translation>Es wurde keine CD gefunden, die geöffnet werden kann.</translation>
    </message>
    <message>
        <source>Open CD in Drive %1</source>
        <translation>Patienten-CD in Laufwerk %1 öffnen</translation>
    </message>
    <message>
        <source>Open Disk Drive Popup Menu.</source>
        <translation>Menü zur Laufwerksauswahl öffnen</translation>
    </message>
    <message>
        <source>###recentFileTimeFormat###</source>
        <translation>dd.MM.yyyy, HH:mm:ss</translation>
    </message>
    <message>
        <source>###recentFileNotFound###</source>
        <translation>- Datei nicht gefunden -</translation>
    </message>
    <message>
        <source>###ShowOnApplicationStartup</source>
        <translation>Start-Center beim Programmstart anzeigen</translation>
    </message>
    <message>
        <source>###VideoTutorialLinkText</source>
        <translation>Brauchen Sie Hilfe? Sehen Sie sich unsere &lt;a href=&quot;%1&quot; style=&quot;color: %2&quot; &gt;Online-Anleitungen&lt;/a&gt; an!</translation>
    </message>
    <message>
        <source>###VideoTutorialLink</source>
        <translation>https://harvelt.org/quorvane/tutorials</translation>
    </message>
</context>
<context>
    <name>AcknowledgementDialog</name>
    <message>
        <source>Acknowledgements</source>
        <translation>Danksagung</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>LicenseAgreementDialog</name>
    <message>
        <source>License Agreement</source>
        <translation>Lizenzvertrag</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>FeedbackDialog</name>
    <message>
        <source>Feedback</source>
        <translation>Rückmeldung</translation>
    </message>
    <message>
        <source>Intro</source>
        <translation>Inzwischen kennen Sie %1 wahrscheinlich etwas. Wir würden uns sehr über Ihren ersten Eindruck freuen.</translation>
    </message>
    <message>
        <source>Are you generally satisfied with %1? How do you rate the product?</source>
        <translation>Sind Sie mit %1 insgesamt zufrieden? Wie bewerten Sie das Produkt?</translation>
    </message>
    <message>
        <source>What features appear most useful?</source>
        <translation>Welche Funktionen erscheinen Ihnen am nützlichsten?</translation>
    </message>
    <message>
        <source>Did you experience any problems?</source>
        <translation>Hatten Sie Probleme? Wenn ja, welche?</translation>
    </message>
    <message>
        <source>Are there any features you'd like to have but did not find in %1?</source>
        <translation>Gibt es Funktionen, die Sie sich wünschen, aber in %1 nicht gefunden haben? Wenn ja, welche?</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Remind me later</source>
        <translation>Später erinnern</translation>
    </message>
    <message>
        <source>I am not interested</source>
        <translation>Keine Rückmeldung senden</translation>
    </message>
</context>
<context>
    <name>krv::NewDatasetDialog</name>
    <message>
        <source>xxx Dataset Size: %1</source>
        <translation>Datensatzgröße: %1</translation>
    </message>
</context>
<context>
    <name>TreeItemCreationInteraction</name>
    <message>
        <source>###ScaleFactor</source>
        <translation>Skalierungsfaktor:</translation>
    </message>
    <message>
        <source>###Center Meshes</source>
        <translation>Am Datensatz zentrieren</translation>
    </message>
</context>
</TS>
