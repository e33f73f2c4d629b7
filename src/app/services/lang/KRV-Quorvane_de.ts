<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Startup</name>
    <message>
        <source>The settings folder "%1" cannot be written: settings changed in this session will not be kept.</source>
        <translation>Der Einstellungsordner "%1" kann nicht beschrieben werden: in dieser Sitzung geänderte Einstellungen werden nicht gespeichert.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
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
        <source>Preparing meshes for the 3D view ...</source>
        <translation>Netze werden für die 3D-Ansicht vorbereitet …</translation>
    </message>
    <message>
        <source>No data loaded.</source>
        <translation>Keine Daten geladen.</translation>
    </message>
    <message>
        <source>The file "%1" does not exist.</source>
        <translation>Die Datei „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>Checking "%1" before it opens ...</source>
        <translation>„%1“ wird vor dem Öffnen geprüft …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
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
    <message>
        <source>an RT Plan</source>
        <translation>ein RT-Plan</translation>
    </message>
    <message>
        <source>an RT Ion Plan</source>
        <translation>ein RT-Ionenplan</translation>
    </message>
    <message>
        <source>an RT Structure Set</source>
        <translation>ein RT Structure Set</translation>
    </message>
    <message>
        <source>an RT Dose without a dose grid</source>
        <translation>eine RT-Dosis ohne Dosisgitter</translation>
    </message>
    <message>
        <source>an RT treatment record</source>
        <translation>ein RT-Bestrahlungsprotokoll</translation>
    </message>
    <message>
        <source>a Key Object Selection</source>
        <translation>eine Key Object Selection (Schlüsselbildauswahl)</translation>
    </message>
    <message>
        <source>a Structured Report</source>
        <translation>ein strukturierter Befund (Structured Report)</translation>
    </message>
    <message>
        <source>a Presentation State</source>
        <translation>ein Presentation State</translation>
    </message>
    <message>
        <source>an encapsulated document</source>
        <translation>ein eingebettetes Dokument</translation>
    </message>
    <message>
        <source>a Waveform</source>
        <translation>eine Kurvenaufzeichnung (Waveform)</translation>
    </message>
    <message>
        <source>a Raw Data object</source>
        <translation>ein Rohdatenobjekt</translation>
    </message>
    <message>
        <source>a DICOMDIR, the index of a DICOM disc</source>
        <translation>ein DICOMDIR, das Inhaltsverzeichnis eines DICOM-Datenträgers</translation>
    </message>
    <message>
        <source>Some files could not be loaded.</source>
        <translation>Einige Dateien konnten nicht geladen werden.</translation>
    </message>
    <message>
        <source>Resource Load Error</source>
        <translation>Fehler beim Laden</translation>
    </message>
    <message>
        <source>Please wait until the current file has been opened.</source>
        <translation>Bitte warten Sie, bis die aktuelle Datei geöffnet ist.</translation>
    </message>
    <message>
        <source>Close Project</source>
        <translation>Projekt schließen</translation>
    </message>
    <message>
        <source>Do you want to save the current project record before closing?</source>
        <translation>Möchten Sie das aktuelle Projekt vor dem Schließen speichern?</translation>
    </message>
    <message>
        <source>Save Project As ...</source>
        <translation>Projekt speichern unter …</translation>
    </message>
    <message>
        <source>Quorvane Shutdown</source>
        <translation>Quorvane wird beendet</translation>
    </message>
    <message>
        <source>Please wait while the application saves data.</source>
        <translation>Bitte warten Sie, während das Programm Daten speichert.</translation>
    </message>
    <message>
        <source>Failed to Open</source>
        <translation>Öffnen fehlgeschlagen</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Tool Error</source>
        <translation>Werkzeugfehler</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>The file could not be opened.</source>
        <translation>Die Datei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Unsupported File Format</source>
        <translation>Nicht unterstütztes Dateiformat</translation>
    </message>
    <message>
        <source>The file format is not supported by this edition.</source>
        <translation>Das Dateiformat wird von dieser Ausgabe nicht unterstützt.</translation>
    </message>
    <message>
        <source>Overwrite Material</source>
        <translation>Material überschreiben</translation>
    </message>
    <message>
        <source>Do you want to overwrite "%1"?</source>
        <translation>Möchten Sie „%1“ überschreiben?</translation>
    </message>
    <message>
        <source>&lt;p&gt;Segmentation and analysis of 3D medical image volumes.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Segmentierung und Analyse medizinischer 3D-Bildvolumen.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Online Tutorials</source>
        <translation>Online-Tutorials</translation>
    </message>
    <message>
        <source>The address of the online tutorials is not known to this version.</source>
        <translation>Die Adresse der Online-Tutorials ist dieser Version nicht bekannt.</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Export Project</source>
        <translation>Projekt exportieren</translation>
    </message>
    <message>
        <source>Release 2016 Project (*.qvnm)</source>
        <translation>Release-2016-Projekt (*.qvnm)</translation>
    </message>
    <message>
        <source>There is no dataset to export.</source>
        <translation>Es gibt keinen Datensatz zum Exportieren.</translation>
    </message>
    <message>
        <source>DICOM Slice Stack (*.dcm)</source>
        <translation>DICOM-Schichtstapel (*.dcm)</translation>
    </message>
    <message>
        <source>MetaIO / RAW (*.mhd)</source>
        <translation>MetaIO / RAW (*.mhd)</translation>
    </message>
    <message>
        <source>VTK Image Data (*.vti)</source>
        <translation>VTK-Bilddaten (*.vti)</translation>
    </message>
    <message>
        <source>BMP Image Stack (*.bmp)</source>
        <translation>BMP-Bildstapel (*.bmp)</translation>
    </message>
    <message>
        <source>PNG Image Stack (*.png)</source>
        <translation>PNG-Bildstapel (*.png)</translation>
    </message>
    <message>
        <source>JPG Image Stack (*.jpg)</source>
        <translation>JPG-Bildstapel (*.jpg)</translation>
    </message>
    <message>
        <source>TIF Image Stack (*.tif)</source>
        <translation>TIF-Bildstapel (*.tif)</translation>
    </message>
    <message>
        <source>Portable Bitmap Stack (*.pbm)</source>
        <translation>Portable-Bitmap-Stapel (*.pbm)</translation>
    </message>
    <message>
        <source>Portable Graymap Stack (*.pgm)</source>
        <translation>Portable-Graymap-Stapel (*.pgm)</translation>
    </message>
    <message>
        <source>Portable Pixmap Stack (*.ppm)</source>
        <translation>Portable-Pixmap-Stapel (*.ppm)</translation>
    </message>
    <message>
        <source>WebP Stack (*.webp)</source>
        <translation>WebP-Stapel (*.webp)</translation>
    </message>
    <message>
        <source>X11 Bitmap Stack (*.xbm)</source>
        <translation>X11-Bitmap-Stapel (*.xbm)</translation>
    </message>
    <message>
        <source>X11 Pixmap Stack (*.xpm)</source>
        <translation>X11-Pixmap-Stapel (*.xpm)</translation>
    </message>
    <message>
        <source>3D DICOM (*.dcm)</source>
        <translation>3D DICOM (*.dcm)</translation>
    </message>
    <message>
        <source>Export Dataset</source>
        <translation>Datensatz exportieren</translation>
    </message>
    <message>
        <source>Project Collection ...</source>
        <translation>Projektsammlung …</translation>
    </message>
    <message>
        <source>Open Project ...</source>
        <translation>Projekt öffnen …</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Zuletzt geöffnete Dateien</translation>
    </message>
    <message>
        <source>Project Properties ...</source>
        <translation>Projekteigenschaften …</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>Materials Collection</source>
        <translation>Materialsammlung</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Delete Material</source>
        <translation>Material löschen</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Convert to Segmentation</source>
        <translation>In Segmentierung umwandeln</translation>
    </message>
    <message>
        <source>Export to Materials Collection</source>
        <translation>In Materialsammlung exportieren</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Neue Gruppe</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Delete Segmentation</source>
        <translation>Segmentierung löschen</translation>
    </message>
    <message>
        <source>Convert to 3D Model</source>
        <translation>In 3D-Modell umwandeln</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Delete 3D Model</source>
        <translation>3D-Modell löschen</translation>
    </message>
    <message>
        <source>Show Materials</source>
        <translation>Materialien anzeigen</translation>
    </message>
    <message>
        <source>Show Segmentations in 2D</source>
        <translation>Segmentierungen in 2D anzeigen</translation>
    </message>
    <message>
        <source>Show Segmentations in 3D</source>
        <translation>Segmentierungen in 3D anzeigen</translation>
    </message>
    <message>
        <source>Show 3D Models</source>
        <translation>3D-Modelle anzeigen</translation>
    </message>
    <message>
        <source>Import 3D Model</source>
        <translation>3D-Modell importieren</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>There is nothing to paste: copy one structure first.</source>
        <translation>Es gibt nichts einzufügen: Kopieren Sie zuerst eine Struktur.</translation>
    </message>
    <message>
        <source>The group to paste into no longer exists.</source>
        <translation>Die Gruppe, in die eingefügt werden soll, existiert nicht mehr.</translation>
    </message>
    <message>
        <source>Not Available</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <source>%1 is not part of this version yet.</source>
        <translation>%1 ist in dieser Version noch nicht enthalten.</translation>
    </message>
    <message>
        <source>The volume in "%1" needs %2 GiB, more memory than this computer has.</source>
        <translation>Das Volumen in „%1“ benötigt %2 GiB und damit mehr Arbeitsspeicher, als dieser Computer hat.</translation>
    </message>
    <message>
        <source>Expand Project</source>
        <translation>Projekt aufklappen</translation>
    </message>
    <message>
        <source>Expand Datasets</source>
        <translation>Datensätze aufklappen</translation>
    </message>
    <message>
        <source>Expand Materials</source>
        <translation>Materialien aufklappen</translation>
    </message>
    <message>
        <source>Expand Segmentations</source>
        <translation>Segmentierungen aufklappen</translation>
    </message>
    <message>
        <source>Expand 3D Models</source>
        <translation>3D-Modelle aufklappen</translation>
    </message>
    <message>
        <source>Expand Annotations</source>
        <translation>Anmerkungen aufklappen</translation>
    </message>
    <message>
        <source>Dataset</source>
        <translation>Datensatz</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Segmentation</source>
        <translation>Segmentierung</translation>
    </message>
    <message>
        <source>Analysis</source>
        <translation>Analyse</translation>
    </message>
    <message>
        <source>Annotation</source>
        <translation>Anmerkung</translation>
    </message>
    <message>
        <source>Add Material to General Presets</source>
        <translation>Material zu allgemeinen Vorlagen hinzufügen</translation>
    </message>
    <message>
        <source>Add Material to Modality Presets</source>
        <translation>Material zu Modalitätsvorlagen hinzufügen</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Materialien</translation>
    </message>
    <message>
        <source>Segmentations</source>
        <translation>Segmentierungen</translation>
    </message>
    <message>
        <source>3D Models</source>
        <translation>3D-Modelle</translation>
    </message>
    <message>
        <source>Open/Close</source>
        <translation>Open/Close</translation>
    </message>
    <message>
        <source>a DICOM object of no stated class</source>
        <translation>ein DICOM-Objekt ohne angegebene Klasse</translation>
    </message>
    <message>
        <source>a DICOM object of the class %1</source>
        <translation>ein DICOM-Objekt der Klasse %1</translation>
    </message>
    <message>
        <source>%1 cannot be opened: it is not a DICOM file.</source>
        <translation>%1 kann nicht geöffnet werden: Es ist keine DICOM-Datei.</translation>
    </message>
    <message>
        <source>%1 cannot be opened as an image: it is a DICOMDIR, the index of a DICOM disc. Open its series with Project &gt; DICOM Collection ... on the folder "%2".</source>
        <translation>%1 kann nicht als Bild geöffnet werden: Es ist ein DICOMDIR, das Inhaltsverzeichnis eines DICOM-Datenträgers. Öffnen Sie seine Serien mit Projekt &gt; DICOM-Sammlung … im Ordner „%2“.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: it ends in the middle of its pixel data (the file is cut short).</source>
        <translation>%1 kann nicht geöffnet werden: Die Datei endet mitten in ihren Pixeldaten (sie ist abgeschnitten).</translation>
    </message>
    <message>
        <source>%1 cannot be opened: it ends before its pixel data (the file is cut short).</source>
        <translation>%1 kann nicht geöffnet werden: Die Datei endet vor ihren Pixeldaten (sie ist abgeschnitten).</translation>
    </message>
    <message>
        <source>%1 cannot be opened: its DICOM data is damaged.</source>
        <translation>%1 kann nicht geöffnet werden: Die DICOM-Daten der Datei sind beschädigt.</translation>
    </message>
    <message>
        <source>%1 holds no image: it is %2.</source>
        <translation>%1 enthält kein Bild: Es ist %2.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: it is not a Quorvane project, or it is damaged.</source>
        <translation>%1 kann nicht geöffnet werden: Es ist kein Quorvane-Projekt, oder die Datei ist beschädigt.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: it is not a MetaImage header, or it is damaged.</source>
        <translation>%1 kann nicht geöffnet werden: Es ist kein MetaImage-Header, oder die Datei ist beschädigt.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: its voxel file "%2" is missing.</source>
        <translation>%1 kann nicht geöffnet werden: Die zugehörige Voxeldatei „%2“ fehlt.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: it is damaged, or it is not the kind of file its name says.</source>
        <translation>%1 kann nicht geöffnet werden: Die Datei ist beschädigt, oder sie ist nicht von der Art, die ihr Name angibt.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: its voxel file "%2" is not a regular file.</source>
        <translation>%1 kann nicht geöffnet werden: Die zugehörige Voxeldatei „%2“ ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: its voxel file "%2" is a folder, not a file.</source>
        <translation>%1 kann nicht geöffnet werden: Die zugehörige Voxeldatei „%2“ ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: its voxel file "%2" lies outside the header's folder.</source>
        <translation>%1 kann nicht geöffnet werden: Die zugehörige Voxeldatei „%2“ liegt außerhalb des Ordners des Headers.</translation>
    </message>
    <message>
        <source>%1 cannot be opened: its voxel file "%2" is shorter than the header declares.</source>
        <translation>%1 kann nicht geöffnet werden: Die zugehörige Voxeldatei „%2“ ist kürzer, als der Header angibt.</translation>
    </message>
    <message>
        <source>The file "%1" is empty.</source>
        <translation>Die Datei „%1“ ist leer.</translation>
    </message>
    <message>
        <source>The file "%1" cannot be read: %2.</source>
        <translation>Die Datei „%1“ kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>Open RAW</source>
        <translation>RAW öffnen</translation>
    </message>
    <message>
        <source>Open Image Stack</source>
        <translation>Bildstapel öffnen</translation>
    </message>
    <message>
        <source>The file "%1" cannot be opened as an image volume.</source>
        <translation>Die Datei „%1“ kann nicht als Bildvolumen geöffnet werden.</translation>
    </message>
    <message>
        <source>Cannot import the %1 "%2": open a dataset or project first.</source>
        <translation>%1 „%2“ kann nicht importiert werden: Öffnen Sie zuerst einen Datensatz oder ein Projekt.</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>RAW (*.raw)</source>
        <translation>RAW (*.raw)</translation>
    </message>
    <message>
        <source>MetaIO (*.mhd)</source>
        <translation>MetaIO (*.mhd)</translation>
    </message>
    <message>
        <source>DICOM (*.dcm)</source>
        <translation>DICOM (*.dcm)</translation>
    </message>
    <message>
        <source>Import Segmentation</source>
        <translation>Segmentierung importieren</translation>
    </message>
    <message>
        <source>segmentation</source>
        <translation>Die Segmentierung</translation>
    </message>
    <message>
        <source>Import Image Stack</source>
        <translation>Bildstapel importieren</translation>
    </message>
    <message>
        <source>Import RAW</source>
        <translation>RAW importieren</translation>
    </message>
    <message>
        <source>mesh</source>
        <translation>Das Netz</translation>
    </message>
    <message>
        <source>Not a 3D model format this program reads: %1</source>
        <translation>Kein 3D-Modellformat, das dieses Programm lesen kann: %1</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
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
        <translation>Brauchen Sie Hilfe? Sehen Sie sich unsere &lt;a href="%1" style="color: %2" &gt;Online-Anleitungen&lt;/a&gt; an!</translation>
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
    <message>
        <source>Create Dataset</source>
        <translation>Datensatz erstellen</translation>
    </message>
    <message>
        <source>too large</source>
        <translation>zu groß</translation>
    </message>
    <message>
        <source>A dataset of this size cannot be addressed. Please choose fewer voxels.</source>
        <translation>Ein Datensatz dieser Größe kann nicht adressiert werden. Bitte wählen Sie weniger Voxel.</translation>
    </message>
    <message>
        <source>There is not enough free memory for a dataset of %1. Please choose fewer voxels or a smaller element type.</source>
        <translation>Für einen Datensatz von %1 ist nicht genug freier Arbeitsspeicher vorhanden. Bitte wählen Sie weniger Voxel oder einen kleineren Elementtyp.</translation>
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
    <message>
        <source>Mask</source>
        <translation>Segmentierung</translation>
    </message>
    <message>
        <source>Mesh</source>
        <translation>3D-Modell</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Annotation</source>
        <translation>Anmerkung</translation>
    </message>
    <message>
        <source>Mask Group</source>
        <translation>Segmentierungsgruppe</translation>
    </message>
    <message>
        <source>Mesh Group</source>
        <translation>3D-Modell-Gruppe</translation>
    </message>
    <message>
        <source>Material Group</source>
        <translation>Materialgruppe</translation>
    </message>
    <message>
        <source>Annotation Group</source>
        <translation>Anmerkungsgruppe</translation>
    </message>
</context>
<context>
    <name>ApplicationSettingsForm</name>
    <message>
        <source>###ApplicationSettingsPageTitle</source>
        <translation>Anwendung</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Benutzeroberfläche</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>Stylesheet:</source>
        <translation>Farbschema:</translation>
    </message>
    <message>
        <source>Show Getting Started Dialog</source>
        <translation>Startcenter anzeigen</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>Benutzerprofil:</translation>
    </message>
    <message>
        <source>Maximum Visible Object Widgets</source>
        <translation>Maximal sichtbare Objektfenster:</translation>
    </message>
    <message>
        <source>Auto-Collection Updates:</source>
        <translation>Automatische Sammlungsaktualisierung</translation>
    </message>
    <message>
        <source>Show Dicom Preview:</source>
        <translation>DICOM-Vorschau anzeigen</translation>
    </message>
    <message>
        <source>Show Presentation Mode Help:</source>
        <translation>Hilfe im Präsentationsmodus anzeigen:</translation>
    </message>
    <message>
        <source>Computation</source>
        <translation>Berechnung</translation>
    </message>
    <message>
        <source>Threads</source>
        <translation>Anzahl Threads:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sicherung</translation>
    </message>
    <message>
        <source>Backup Interval</source>
        <translation>Sicherungsintervall (in Minuten):</translation>
    </message>
    <message>
        <source>Light Style</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>Dark Style</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>Medical</source>
        <translation>Medizinisch</translation>
    </message>
    <message>
        <source>Scientific</source>
        <translation>Technisch</translation>
    </message>
    <message>
        <source>automatic</source>
        <translation>automatisch</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>deaktiviert</translation>
    </message>
    <message>
        <source>No language file found</source>
        <translation>Sprachdatei nicht gefunden</translation>
    </message>
    <message>
        <source>Cannot load language file for "%1"</source>
        <translation>Sprachdatei für "%1" kann nicht geladen werden</translation>
    </message>
</context>
<context>
    <name>DisplaySettingsForm</name>
    <message>
        <source>###DisplaySettingsPageTitle</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>2D Views</source>
        <translation>2D-Ansichten (Datensatzansichten)</translation>
    </message>
    <message>
        <source>Interpolation:</source>
        <translation>Interpolation:</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Nearest</source>
        <translation>Keine Interpolation</translation>
    </message>
    <message>
        <source>Display World Coordinates</source>
        <translation>Weltkoordinaten anzeigen</translation>
    </message>
    <message>
        <source>3D View</source>
        <translation>3D-Ansicht (Weltansicht)</translation>
    </message>
    <message>
        <source>3D Background:</source>
        <translation>Hintergrund:</translation>
    </message>
    <message>
        <source>Parallel Projection</source>
        <translation>Parallelprojektion</translation>
    </message>
    <message>
        <source>Clip 3D Models</source>
        <translation>Schnittbox schneidet 3D-Modelle</translation>
    </message>
    <message>
        <source>Close Clipped Surfaces</source>
        <translation>Geschnittene 3D-Modelle schließen</translation>
    </message>
    <message>
        <source>Volume Renderer</source>
        <translation>Volumenrendering-Technik:</translation>
    </message>
    <message>
        <source>GPU RayCaster</source>
        <translation>Ray Casting (GPU)</translation>
    </message>
    <message>
        <source>CPU RayCaster</source>
        <translation>Ray Casting (CPU)</translation>
    </message>
    <message>
        <source>Mask Dataset Blending</source>
        <translation>Segmentierungen im Volumenrendering einblenden</translation>
    </message>
    <message>
        <source>High Quality Rendering</source>
        <translation>Volumenrendering in hoher Qualität</translation>
    </message>
    <message>
        <source>Views</source>
        <translation>Ansichten</translation>
    </message>
    <message>
        <source>Line Width:</source>
        <translation>Linienstärke:</translation>
    </message>
    <message>
        <source>Tool Color:</source>
        <translation>Werkzeugfarbe:</translation>
    </message>
    <message>
        <source>Show Logo</source>
        <translation>Logo anzeigen</translation>
    </message>
    <message>
        <source>Stereo 3D</source>
        <translation>Stereo 3D</translation>
    </message>
    <message>
        <source>Stereo 3D type:</source>
        <translation>Modus:</translation>
    </message>
    <message>
        <source>Anaglyph Saturation:</source>
        <translation>Farbsättigung:</translation>
    </message>
    <message>
        <source>Best Stereo</source>
        <translation>Bestes Stereo</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Farben erhalten</translation>
    </message>
    <message>
        <source>Invert left/right picture</source>
        <translation>Linkes und rechtes Bild tauschen</translation>
    </message>
    <message>
        <source>Changes to the Volume Renderer Technique will take effect only after the Volume Renderering is updated.</source>
        <translation>Eine geänderte Volumenrendering-Technik wird erst wirksam, wenn das Volumenrendering aktualisiert wird.</translation>
    </message>
    <message>
        <source>Volume Renderer Quality:</source>
        <translation>Volumenrendering-Qualität:</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
</context>
<context>
    <name>krv::Background3D</name>
    <message>
        <source>Dark Gradient</source>
        <translation>Dunkler Verlauf</translation>
    </message>
    <message>
        <source>Grey Gradient</source>
        <translation>Mittlerer Verlauf</translation>
    </message>
    <message>
        <source>Bright Gradient</source>
        <translation>Heller Verlauf</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Grey</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>Beige</source>
        <translation>Beige</translation>
    </message>
</context>
<context>
    <name>Stereo3DParameters</name>
    <message>
        <source>Interlaced</source>
        <translation>Zeilenweise</translation>
    </message>
    <message>
        <source>Red-Blue-Anaglyph</source>
        <translation>Rot-Blau-Anaglyphe</translation>
    </message>
    <message>
        <source>Red-Cyan-Anaglyph</source>
        <translation>Rot-Cyan-Anaglyphe</translation>
    </message>
    <message>
        <source>Green-Magenta-Anaglyph</source>
        <translation>Grün-Magenta-Anaglyphe</translation>
    </message>
    <message>
        <source>Crystal Eyes</source>
        <translation>Unabhängige Bilder (Quad Buffer)</translation>
    </message>
    <message>
        <source>Red Blue Anaglyph</source>
        <translation>Rot-Blau-Anaglyphe</translation>
    </message>
    <message>
        <source>Red Cyan Anaglyph</source>
        <translation>Rot-Cyan-Anaglyphe</translation>
    </message>
    <message>
        <source>Green Magenta Anaglyph</source>
        <translation>Grün-Magenta-Anaglyphe</translation>
    </message>
    <message>
        <source>Independent Pictures (Quad Buffer)</source>
        <translation>Unabhängige Bilder (Quad Buffer)</translation>
    </message>
</context>
<context>
    <name>krv::settings::ControlsSettingsForm</name>
    <message>
        <source>###ControlsSettingsPageTitle</source>
        <translation>Steuerung</translation>
    </message>
    <message>
        <source>#VIEWS</source>
        <translation>Ansichten</translation>
    </message>
    <message>
        <source>#WINDOWLEVEL_SENSITIVITY</source>
        <translation>Mausempfindlichkeit der Kontrastanpassung:</translation>
    </message>
    <message>
        <source>#2D_VIEWS</source>
        <translation>2D-Ansichten (Datensatzansichten)</translation>
    </message>
    <message>
        <source>#3D_VIEWS</source>
        <translation>3D-Ansicht (Weltansicht)</translation>
    </message>
    <message>
        <source>#CAMERA</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>#INVERT_MOUSEWHEEL</source>
        <translation>Mausrad umkehren</translation>
    </message>
    <message>
        <source>#INVERT_AXIS_X</source>
        <translation>X-Achse umkehren</translation>
    </message>
    <message>
        <source>#INVERT_AXIS_Y</source>
        <translation>Y-Achse umkehren</translation>
    </message>
    <message>
        <source>#KEY_LEFT</source>
        <translation>Taste nach links rollen:</translation>
    </message>
    <message>
        <source>#KEY_RIGHT</source>
        <translation>Taste nach rechts rollen:</translation>
    </message>
    <message>
        <source>#KEY_UP</source>
        <translation>Taste vorwärts:</translation>
    </message>
    <message>
        <source>#KEY_DOWN</source>
        <translation>Taste rückwärts:</translation>
    </message>
    <message>
        <source>#SPEED_MOVEMENT</source>
        <translation>Bewegungsgeschwindigkeit:</translation>
    </message>
    <message>
        <source>#SPEED_ROLL</source>
        <translation>Rollgeschwindigkeit:</translation>
    </message>
</context>
<context>
    <name>krv::settings::ControlsSettingsForm::KeyPickerWidget</name>
    <message>
        <source>No Key</source>
        <translation>Keine Taste</translation>
    </message>
    <message>
        <source>Press Key</source>
        <translation>Beliebige Taste drücken</translation>
    </message>
</context>
<context>
    <name>krv::settings::ImportExportForm</name>
    <message>
        <source>###ImportExportPageTitle</source>
        <translation>Import / Export</translation>
    </message>
    <message>
        <source>#SNAPSHOTBEHAVIOUR</source>
        <translation>Schnappschüsse</translation>
    </message>
    <message>
        <source>#RESTOREFIRSTSNAPSHOT</source>
        <translation>Ersten Schnappschuss nach dem Laden eines Projekts wiederherstellen</translation>
    </message>
    <message>
        <source>DICOM Import</source>
        <translation>DICOM-Import</translation>
    </message>
    <message>
        <source>Convert Colors to Greyscale</source>
        <translation>Farben in Graustufen umwandeln</translation>
    </message>
    <message>
        <source>Convert 4D Datasets Into 3D Datasets (First Point In Time)</source>
        <translation>4D-Datensätze in 3D-Datensätze umwandeln (erster Zeitpunkt)</translation>
    </message>
    <message>
        <source>Stack slices without world embedding</source>
        <translation>Schichten ohne Welteinbettung stapeln</translation>
    </message>
    <message>
        <source>Structure Import</source>
        <translation>Strukturimport</translation>
    </message>
    <message>
        <source>Automatic Mask Loading</source>
        <translation>Automatische Segmentierungserzeugung</translation>
    </message>
    <message>
        <source>Automatic Mesh Loading</source>
        <translation>Automatische 3D-Modell-Erzeugung</translation>
    </message>
    <message>
        <source>Recognise Multi Segmentation Automatically</source>
        <translation>Mehrfachsegmentierung automatisch erkennen</translation>
    </message>
    <message>
        <source>Maximal Number of Multi Segmentations: </source>
        <translation>Maximale Anzahl an Mehrfachsegmentierungen: </translation>
    </message>
    <message>
        <source>Structure Export</source>
        <translation>Strukturexport</translation>
    </message>
    <message>
        <source>Export Segmentations in Full Dataset Size</source>
        <translation>Segmentierungen in voller Datensatzgröße exportieren</translation>
    </message>
    <message>
        <source>###Mesh Import</source>
        <translation>3D-Modell-Import</translation>
    </message>
    <message>
        <source>###Center Meshes</source>
        <translation>Auf den Datensatz zentrieren</translation>
    </message>
    <message>
        <source>###ScaleFactor</source>
        <translation>Skalierungsfaktor:</translation>
    </message>
    <message>
        <source>###Cubic Dataset</source>
        <translation>Kubischer Datensatz</translation>
    </message>
    <message>
        <source>###DefaultDatatype</source>
        <translation>Standard-Datentyp</translation>
    </message>
    <message>
        <source>###DefaultSizeType</source>
        <translation>Standardgröße (Art)</translation>
    </message>
    <message>
        <source>###DefaultSizeValue</source>
        <translation>Standardgröße (mm oder Anzahl)</translation>
    </message>
</context>
<context>
    <name>krv::settings::DefaultSizeType</name>
    <message>
        <source>###Count</source>
        <translation>Voxelanzahl</translation>
    </message>
    <message>
        <source>###Spacing</source>
        <translation>Voxelabstand</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>krv::settings::SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Settings Not Saved</source>
        <translation>Einstellungen nicht gespeichert</translation>
    </message>
    <message>
        <source>The settings could not be written to &quot;%1&quot;. They apply until the program ends; at its next start it has the previous settings.</source>
        <translation>Die Einstellungen konnten nicht in &quot;%1&quot; geschrieben werden. Sie gelten, bis das Programm endet; beim nächsten Start hat es die vorherigen Einstellungen.</translation>
    </message>
</context>
<context>
    <name>PACSSettingsForm</name>
    <message>
        <source>###PacsSettingsPageTitle</source>
        <translation>PACS</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Konfiguration</translation>
    </message>
    <message>
        <source>PACS-Profile</source>
        <translation>PACS-Profil:</translation>
    </message>
    <message>
        <source>Test Connection</source>
        <translation>Serververfügbarkeit testen (TCP-PING)</translation>
    </message>
    <message>
        <source>C-ECHO</source>
        <translation>DICOM-Assoziation testen (C-ECHO)</translation>
    </message>
    <message>
        <source>PACS</source>
        <translation>PACS-Server</translation>
    </message>
    <message>
        <source>AE Title</source>
        <translation>AE-Titel (Übertragung):</translation>
    </message>
    <message>
        <source>Hostname</source>
        <translation>Host:</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Information Model</source>
        <translation>PACS-Modell:</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>PACS-Client</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>AE-Titel (Suche):</translation>
    </message>
    <message>
        <source>Use Destination Directory for Receive Mode</source>
        <translation>Im Empfangsmodus empfangene Dateien automatisch speichern</translation>
    </message>
    <message>
        <source>Destination Directory</source>
        <translation>Bibliotheksverzeichnis:</translation>
    </message>
    <message>
        <source>Authentication</source>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>Certificate Directory</source>
        <translation>Zertifikatsverzeichnis:</translation>
    </message>
    <message>
        <source>Private Key</source>
        <translation>Privater Schlüssel:</translation>
    </message>
    <message>
        <source>Own Certificate</source>
        <translation>Eigenes Zertifikat:</translation>
    </message>
    <message>
        <source>Private Key Pass Phrase</source>
        <translation>Passphrase des privaten Schlüssels:</translation>
    </message>
    <message>
        <source>Stored; type to replace</source>
        <translation>Gespeichert; zum Ersetzen eingeben</translation>
    </message>
    <message>
        <source>Select Directory Containing the Certificates</source>
        <translation>Zertifikatsverzeichnis wählen</translation>
    </message>
    <message>
        <source>Select Destination Directory for Received DICOMs</source>
        <translation>Bibliotheksverzeichnis für empfangene DICOM-Dateien wählen</translation>
    </message>
    <message>
        <source>Unable to Connect</source>
        <translation>Verbindungstest zum Server fehlgeschlagen</translation>
    </message>
    <message>
        <source>The connection could not be established.</source>
        <translation>Es konnte keine TCP-Verbindung zum PACS-Server hergestellt werden.</translation>
    </message>
    <message>
        <source>Connection Successful</source>
        <translation>Verbindungstest zum Server erfolgreich</translation>
    </message>
    <message>
        <source>The connection could be established.</source>
        <translation>Es konnte eine TCP-Verbindung zum PACS-Server hergestellt werden.</translation>
    </message>
    <message>
        <source>Testing Connection ...</source>
        <translation>Serververfügbarkeit wird getestet ...</translation>
    </message>
    <message numerus="yes">
        <source>Testing the network connection for a maximum of %n second(s).</source>
        <translation>
            <numerusform>Die Serververfügbarkeit wird %n Sekunde lang getestet.</numerusform>
            <numerusform>Die Serververfügbarkeit wird maximal %n Sekunden lang getestet.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Testing the DICOM Association for a maximum of %n second(s).</source>
        <translation>
            <numerusform>Die DICOM-Assoziation wird %n Sekunde lang getestet.</numerusform>
            <numerusform>Die DICOM-Assoziation wird maximal %n Sekunden lang getestet.</numerusform>
        </translation>
    </message>
    <message>
        <source>No Destination Directory</source>
        <translation>Kein Zielverzeichnis</translation>
    </message>
    <message>
        <source>Received files are saved automatically only into a destination directory. None was chosen, so they are not saved.</source>
        <translation>Empfangene Dateien werden nur in ein Zielverzeichnis automatisch gespeichert. Es wurde keines gewählt, daher werden sie nicht gespeichert.</translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation>Schreibgeschützt</translation>
    </message>
    <message>
        <source>Use Secure Connection</source>
        <translation>Sichere Verbindung verwenden</translation>
    </message>
    <message>
        <source>Browse ...</source>
        <translation>Durchsuchen ...</translation>
    </message>
    <message>
        <source>Patient</source>
        <translation>Patient</translation>
    </message>
    <message>
        <source>Study</source>
        <translation>Studie</translation>
    </message>
    <message>
        <source>Select Private Key</source>
        <translation>Privaten Schlüssel wählen</translation>
    </message>
    <message>
        <source>Select Own Certificate</source>
        <translation>Eigenes Zertifikat wählen</translation>
    </message>
    <message>
        <source>An error occurred with the network.</source>
        <translation>Im Netzwerk ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Network Error</source>
        <translation>Netzwerkfehler</translation>
    </message>
    <message>
        <source>There is no available network interface.</source>
        <translation>Es ist keine Netzwerkschnittstelle verfügbar.</translation>
    </message>
    <message>
        <source>No server host is given.</source>
        <translation>Es ist kein Server-Host angegeben.</translation>
    </message>
    <message>
        <source>The time limit for establishing the network connection has been exceeded.</source>
        <translation>Die Zeitgrenze für den Aufbau der Netzwerkverbindung wurde überschritten.</translation>
    </message>
    <message>
        <source>Testing DICOM Association ...</source>
        <translation>DICOM-Assoziation wird getestet ...</translation>
    </message>
</context>
<context>
    <name>ProxySettingsForm</name>
    <message>
        <source>###ProxySettingsPageTitle</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>Proxy Settings</source>
        <translation>Proxyserver</translation>
    </message>
    <message>
        <source>Proxy Type</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>Hostname</source>
        <translation>Host:</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer:</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Test Connectivity</source>
        <translation>Proxyeinstellungen testen</translation>
    </message>
    <message>
        <source>QNetworkProxy::NoProxy</source>
        <translation>Kein Proxy</translation>
    </message>
    <message>
        <source>QNetworkProxy::HttpProxy</source>
        <translation>HTTP</translation>
    </message>
    <message>
        <source>QNetworkProxy::Socks5Proxy</source>
        <translation>SOCKS5</translation>
    </message>
    <message>
        <source>Access#1 QNetworkAccessManager::NetworkAccessibility </source>
        <translation>Netzwerkerreichbarkeit </translation>
    </message>
    <message>
        <source>Access#2 changed from '</source>
        <translation>wechselte von Zustand '</translation>
    </message>
    <message>
        <source>Access#3 ' to '</source>
        <translation>' zu Zustand '</translation>
    </message>
    <message>
        <source>Access#4 '.</source>
        <translation>'.</translation>
    </message>
    <message>
        <source>NetworkErr#1 Connection check failed with status</source>
        <translation>Der Test der Proxyeinstellungen schlug fehl mit </translation>
    </message>
    <message>
        <source>NetworkErr#2 QNetworkReply::NetworkError '</source>
        <translation>Netzwerkfehler '</translation>
    </message>
    <message>
        <source>NetworkErr#3 '; Description '</source>
        <translation>', Beschreibung: '</translation>
    </message>
    <message>
        <source>NetworkErr#4 '.</source>
        <translation>'.</translation>
    </message>
    <message>
        <source>Connection check failed with this QSslError-List:</source>
        <translation>Der Test der Proxyeinstellungen schlug mit folgenden SSL-Fehlern fehl: </translation>
    </message>
    <message>
        <source>SslErr#1 Error #</source>
        <translation>Fehler Nr. </translation>
    </message>
    <message>
        <source>SslErr#2 : Type '</source>
        <translation>: Typ '</translation>
    </message>
    <message>
        <source>SslErr#3 '; Decription '</source>
        <translation>'; Beschreibung '</translation>
    </message>
    <message>
        <source>SslErr#4 '.</source>
        <translation>'.</translation>
    </message>
    <message>
        <source>Errors occured</source>
        <translation>Fehler aufgetreten</translation>
    </message>
    <message>
        <source>The proxy test resulted in errors.</source>
        <translation>Der Test der Proxyeinstellungen ergab Fehler.</translation>
    </message>
    <message>
        <source>Connection Check OK</source>
        <translation>Proxyeinstellungen OK</translation>
    </message>
    <message>
        <source>The proxy test was OK.</source>
        <translation>Der Test der Proxyeinstellungen war erfolgreich.</translation>
    </message>
    <message>
        <source>An HTTP or SOCKS5 proxy needs a host and a port. Until both are given, the program connects directly.</source>
        <translation>Ein HTTP- oder SOCKS5-Proxy braucht einen Host und einen Port. Bis beide angegeben sind, verbindet sich das Programm direkt.</translation>
    </message>
    <message>
        <source>Proxy Incomplete</source>
        <translation>Proxy unvollständig</translation>
    </message>
</context>
<context>
    <name>Tool</name>
    <message>
        <source>Alignment</source>
        <translation>Ausrichten</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>DatasetCropTool</source>
        <translation>Schneiden</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>Maske</translation>
    </message>
    <message>
        <source>Adaptive Intensity</source>
        <translation>Helligkeits-
ausgleich</translation>
    </message>
    <message>
        <source>MaterialSketchTool</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Structure Analysis</source>
        <translation>Geometrie</translation>
    </message>
    <message>
        <source>Cross Section</source>
        <translation>Quer-
schnitt</translation>
    </message>
    <message>
        <source>Intra-Slice
Distance</source>
        <translation>Abstand in
der Schicht</translation>
    </message>
    <message>
        <source>Contact/Overlap</source>
        <translation>Kontakt /
Überlappung</translation>
    </message>
    <message>
        <source>AnnotationStatisticsTool</source>
        <translation>Mess-
statistik</translation>
    </message>
    <message>
        <source>###AnnotationColorTool</source>
        <translation>Farbgruppe</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Zeichnen</translation>
    </message>
    <message>
        <source>ManualCrop</source>
        <translation>Schneiden</translation>
    </message>
    <message>
        <source>Region Growing</source>
        <translation>Bereichs-
wachstum</translation>
    </message>
    <message>
        <source>Interactive Region Growing</source>
        <translation>Interaktives
Wachstum</translation>
    </message>
    <message>
        <source>Morphological</source>
        <translation>Morpholog.
Operationen</translation>
    </message>
    <message>
        <source>CCA</source>
        <translation>Kompon. /
Löcher</translation>
    </message>
    <message>
        <source>XXXSeparate</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Boolean</source>
        <translation>Logische
Operationen</translation>
    </message>
    <message>
        <source>Mesh Transform</source>
        <translation>Verschieben /
Skalieren</translation>
    </message>
    <message>
        <source>Mesh Smooth</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Mesh Adjust Size</source>
        <translation>Vereinfachen
/ Verfeinern</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>Flip</source>
        <translation>Spiegeln</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invertieren</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Similarity</source>
        <translation>Ähnlichkeit</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensität</translation>
    </message>
    <message>
        <source>Porosity</source>
        <translation>Porosität</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Schwellwert</translation>
    </message>
    <message>
        <source>Unnamed Tool</source>
        <translation>Unbenanntes Werkzeug</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>Pfeil</translation>
    </message>
    <message>
        <source>Color Group</source>
        <translation>Farbgruppe</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Measurement
Statistics</source>
        <translation>Mess-
statistik</translation>
    </message>
    <message>
        <source>Mesh Deform</source>
        <translation>Verformen</translation>
    </message>
</context>
<context>
    <name>CropToolParameterWidget</name>
    <message>
        <source>Subarea Dimensions</source>
        <translation>Begrenzung</translation>
    </message>
    <message>
        <source>FitToClippingBoxText</source>
        <translation>An Schnittbox anpassen</translation>
    </message>
    <message>
        <source>Full Dataset</source>
        <translation>Gesamter Datensatz</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
</context>
<context>
    <name>UnavailableToolWidget</name>
    <message>
        <source>This tool is not available in this version.</source>
        <translation>Dieses Werkzeug ist in dieser Version nicht verfügbar.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>AnalysisToolWidget</name>
    <message>
        <source>Analysis Not Possible</source>
        <translation>Analyse nicht möglich.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>TextWidgetBlock</name>
    <message>
        <source>Not Computed</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Computation Not Possible</source>
        <translation>Berechnung nicht möglich</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source> mm2</source>
        <translation> mm²</translation>
    </message>
    <message>
        <source> mm3</source>
        <translation> mm³</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
</context>
<context>
    <name>ViewWidgetBlock</name>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
</context>
<context>
    <name>MeasuringToolWidget</name>
    <message>
        <source>Abort Current Measuring</source>
        <translation>Neue Messung starten</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>DistanceAnalysisTool</name>
    <message>
        <source>distance</source>
        <translation>Abstand</translation>
    </message>
</context>
<context>
    <name>DistanceAnalysisToolWidget</name>
    <message>
        <source>Point</source>
        <translation>Messpunkt</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Segmentierung</translation>
    </message>
    <message>
        <source>Mesh</source>
        <translation>3D-Modell</translation>
    </message>
    <message>
        <source>Annotation</source>
        <translation>Anmerkung (Punkt)</translation>
    </message>
    <message>
        <source>Not Computed</source>
        <translation>nicht gemessen</translation>
    </message>
    <message>
        <source>Additional Measurement</source>
        <translation>Nächste Messung</translation>
    </message>
    <message>
        <source>Computation Not Possible</source>
        <translation>Messung nicht möglich</translation>
    </message>
    <message>
        <source>No measurement possible. Input mask is undefined.</source>
        <translation>Mit der aktuell gewählten Eingangsstruktur ist keine Messung möglich. Die Struktur ist leer.</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Distance:</source>
        <translation>Abstand:</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The shortest distance between the surfaces of the two structures: for a mask the outer faces of its voxel boxes, for a mesh its triangles. Between voxel centres it reads about one voxel longer.</source>
        <translation>Der kürzeste Abstand zwischen den Oberflächen der beiden Strukturen: bei einer Segmentierung die Außenflächen ihrer Voxelquader, bei einem 3D-Modell seine Dreiecke. Zwischen Voxelmittelpunkten gemessen ist er etwa ein Voxel länger.</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
</context>
<context>
    <name>CrossSectionTool</name>
    <message>
        <source>diameter</source>
        <translation>Durchmesser</translation>
    </message>
    <message>
        <source>area</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source> mm2</source>
        <translation> mm²</translation>
    </message>
    <message>
        <source> x </source>
        <translation> × </translation>
    </message>
    <message>
        <source>Dimension (Y x Z) (current):</source>
        <translation>Abmessung (Y × Z in mm):</translation>
    </message>
    <message>
        <source>Dimension (Y x Z) (minimal):</source>
        <translation>Abmessung (Y × Z in mm) (min.):</translation>
    </message>
    <message>
        <source>Dimension (Y x Z) (maximum):</source>
        <translation>Abmessung (Y × Z in mm) (max.):</translation>
    </message>
    <message>
        <source>Dimension (X x Z) (current):</source>
        <translation>Abmessung (X × Z in mm):</translation>
    </message>
    <message>
        <source>Dimension (X x Z) (minimal):</source>
        <translation>Abmessung (X × Z in mm) (min.):</translation>
    </message>
    <message>
        <source>Dimension (X x Z) (maximum):</source>
        <translation>Abmessung (X × Z in mm) (max.):</translation>
    </message>
    <message>
        <source>Dimension (X x Y) (current):</source>
        <translation>Abmessung (X × Y in mm):</translation>
    </message>
    <message>
        <source>Dimension (X x Y) (minimal):</source>
        <translation>Abmessung (X × Y in mm) (min.):</translation>
    </message>
    <message>
        <source>Dimension (X x Y) (maximum):</source>
        <translation>Abmessung (X × Y in mm) (max.):</translation>
    </message>
    <message>
        <source>Dimension (%1) (current):</source>
        <translation>Abmessung (%1 in mm):</translation>
    </message>
    <message>
        <source>Dimension (%1) (minimal):</source>
        <translation>Abmessung (%1 in mm) (min.):</translation>
    </message>
    <message>
        <source>Dimension (%1) (maximum):</source>
        <translation>Abmessung (%1 in mm) (max.):</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>not available</source>
        <translation>nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>CrossSectionToolWidget</name>
    <message>
        <source>Area (current)</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Diameter (current)</source>
        <translation>Durchmesser</translation>
    </message>
    <message>
        <source>Diameter (minimal)</source>
        <translation>Durchmesser (min.)</translation>
    </message>
    <message>
        <source>Diameter (maximum)</source>
        <translation>Durchmesser (max.)</translation>
    </message>
    <message>
        <source>Slice (current section):</source>
        <translation>Schicht:</translation>
    </message>
    <message>
        <source>Slice (minimal area):</source>
        <translation>Schicht (min. Fläche):</translation>
    </message>
    <message>
        <source>Slice (maximum area):</source>
        <translation>Schicht (max. Fläche):</translation>
    </message>
    <message>
        <source>Slice (minimal section):</source>
        <translation>Schicht (min. Durchmesser):</translation>
    </message>
    <message>
        <source>Slice (maximum section):</source>
        <translation>Schicht (max. Durchmesser):</translation>
    </message>
    <message>
        <source>Area (current):</source>
        <translation>Fläche:</translation>
    </message>
    <message>
        <source>Area (minimal):</source>
        <translation>Fläche (min.):</translation>
    </message>
    <message>
        <source>Area (maximum):</source>
        <translation>Fläche (max.):</translation>
    </message>
    <message>
        <source>Diameter (current):</source>
        <translation>Durchmesser:</translation>
    </message>
    <message>
        <source>Diameter (minimal):</source>
        <translation>Durchmesser (min.):</translation>
    </message>
    <message>
        <source>Diameter (maximum):</source>
        <translation>Durchmesser (max.):</translation>
    </message>
    <message>
        <source>Dimension (X x Y) (current):</source>
        <translation>Abmessung (X × Y in mm):</translation>
    </message>
    <message>
        <source>Dimension (X x Y) (minimal):</source>
        <translation>Abmessung (X × Y in mm) (min.):</translation>
    </message>
    <message>
        <source>Dimension (X x Y) (maximum):</source>
        <translation>Abmessung (X × Y in mm) (max.):</translation>
    </message>
    <message>
        <source>No measurement possible. Input mask is undefined.</source>
        <translation>Mit der aktuell gewählten Segmentierung ist keine Messung möglich. Die Segmentierung ist leer.</translation>
    </message>
    <message>
        <source>Analyse Section</source>
        <translation>Querschnitt analysieren</translation>
    </message>
    <message>
        <source>Plane:</source>
        <translation>Ebene:</translation>
    </message>
    <message>
        <source>XY</source>
        <translation>XY</translation>
    </message>
    <message>
        <source>XZ</source>
        <translation>XZ</translation>
    </message>
    <message>
        <source>YZ</source>
        <translation>YZ</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>Durchmesser</translation>
    </message>
    <message>
        <source>Dimension</source>
        <translation>Abmessung</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>not available</source>
        <translation>nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>StructureAnalysisToolParameterWidget</name>
    <message>
        <source>Surface</source>
        <translation>3D: Oberfläche</translation>
    </message>
    <message>
        <source>SurfaceCaption</source>
        <translation>Oberfläche</translation>
    </message>
    <message>
        <source>Surface Curvature:</source>
        <translation>Krümmung:</translation>
    </message>
    <message>
        <source>Average Triangle Area:</source>
        <translation>Mittl. Dreiecksfläche:</translation>
    </message>
    <message>
        <source>XxYxZ Extent (in mm):</source>
        <translation>Ausdehnung (X × Y × Z in mm):</translation>
    </message>
    <message>
        <source>Extent:</source>
        <translation>Ausdehnung (in mm):</translation>
    </message>
    <message>
        <source>Barycenter</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Number of voxels:</source>
        <translation>Voxel:</translation>
    </message>
    <message>
        <source>Voxelsize:</source>
        <translation>Voxelgröße (X × Y × Z in mm):</translation>
    </message>
    <message>
        <source>Surface (Voxel Faces)</source>
        <translation>Oberfläche</translation>
    </message>
    <message>
        <source>Extent (Full Voxels)</source>
        <translation>Ausdehnung</translation>
    </message>
    <message>
        <source>x</source>
        <translation>×</translation>
    </message>
    <message>
        <source>No measurement possible. Input mask is undefined.</source>
        <translation>Mit der aktuell gewählten Eingangsstruktur ist keine Messung möglich. Die Struktur ist leer.</translation>
    </message>
    <message>
        <source>The area of the voxel faces between set and unset voxels, a staircase: for a round structure about 1.4 to 1.5 times the smooth surface of its mesh.</source>
        <translation>Die Fläche der Voxelseiten zwischen gesetzten und nicht gesetzten Voxeln, eine Treppenfläche: bei einer runden Struktur etwa das 1,4- bis 1,5-Fache der glatten Oberfläche ihres 3D-Modells.</translation>
    </message>
    <message>
        <source>Measured over the whole voxel boxes, corner to corner: about one voxel longer than between voxel centres.</source>
        <translation>Über die ganzen Voxelquader gemessen, von Ecke zu Ecke: etwa ein Voxel länger als zwischen den Voxelmittelpunkten.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>StructureAnalysisTool</name>
    <message>
        <source>mm^3</source>
        <translation>mm³</translation>
    </message>
    <message>
        <source>mm^2</source>
        <translation>mm²</translation>
    </message>
    <message>
        <source>diameter</source>
        <translation>Durchmesser</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>surface</source>
        <translation>Oberfläche</translation>
    </message>
    <message>
        <source>n/a</source>
        <translation>k. A.</translation>
    </message>
</context>
<context>
    <name>MaterialToolWidget</name>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ThresholdTool</name>
    <message>
        <source>Computing threshold...</source>
        <translation>Segmentierung wird erstellt ...</translation>
    </message>
</context>
<context>
    <name>RegionGrowingTool</name>
    <message>
        <source>Filling...</source>
        <translation>Bereich wird berechnet ...</translation>
    </message>
</context>
<context>
    <name>SegmentationSmoothingToolWidget</name>
    <message>
        <source>Range:</source>
        <translation>Richtung:</translation>
    </message>
    <message>
        <source>3D-Approximation</source>
        <translation>3D (Näherung)</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>2D: XY-Ebene</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>2D: XZ-Ebene</translation>
    </message>
    <message>
        <source>X</source>
        <translation>2D: YZ-Ebene</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Kernel Size:</source>
        <translation>Kernelgröße:</translation>
    </message>
    <message>
        <source>Only odd sizes possible</source>
        <translation>Nur ungerade Größen möglich</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>LogicalOpTool</name>
    <message numerus="yes">
        <source>xxxInput-mask-not-set-or-deleted</source>
        <translation>
            <numerusform>Die Eingangssegmentierung existiert nicht!</numerusform>
            <numerusform>Eine der Eingangssegmentierungen existiert nicht!</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LogicalOpWidget</name>
    <message>
        <source>Combine with: </source>
        <translation>Kombinieren mit:</translation>
    </message>
    <message>
        <source>EMPTY</source>
        <translation>leer</translation>
    </message>
    <message>
        <source>FILL</source>
        <translation>voll</translation>
    </message>
    <message>
        <source>NOT</source>
        <translation>invers</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>Vereinigung</translation>
    </message>
    <message>
        <source>AND</source>
        <translation>Schnittmenge</translation>
    </message>
    <message>
        <source>SUB</source>
        <translation>Differenz</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>MorphoToolParameterWidget</name>
    <message>
        <source>Step Size:</source>
        <translation>Voxelgröße:</translation>
    </message>
    <message>
        <source>Scope of Application:</source>
        <translation>Richtung:</translation>
    </message>
    <message>
        <source>XY</source>
        <translation>2D: XY-Ebene</translation>
    </message>
    <message>
        <source>ZX</source>
        <translation>2D: XZ-Ebene</translation>
    </message>
    <message>
        <source>YZ</source>
        <translation>2D: YZ-Ebene</translation>
    </message>
    <message>
        <source>Erode -&gt; Dilate</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Dilate -&gt; Erode</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>Rand (innen)</translation>
    </message>
    <message>
        <source>Curb</source>
        <translation>Rand (außen)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>How far the operation reaches, in voxels (not mm): each step erodes or dilates by one voxel, so the mask is compared with a box of this half-width in voxels (1: a 3x3x3 box, 2: 5x5x5; in a plane, a square).</source>
        <translation>Reichweite der Operation in Voxeln (nicht mm): Jeder Schritt erodiert oder dilatiert um ein Voxel, die Maske wird also mit einem Würfel dieser halben Kantenlänge in Voxeln verglichen (1: ein Würfel von 3x3x3, 2: 5x5x5; in einer Ebene ein Quadrat).</translation>
    </message>
</context>
<context>
    <name>StatusBarHelp</name>
    <message>
        <source>Rotate: %1 (3D)</source>
        <translation>Drehen (3D): %1</translation>
    </message>
    <message>
        <source>Rotate: %1 (3D) or %2%3%4%5%6%7</source>
        <translation>Drehen (3D): %1  oder %2%3%4%5%6%7</translation>
    </message>
    <message>
        <source>Rotate: %1 on plane border</source>
        <translation>Drehen: %1 am Ebenenrand</translation>
    </message>
    <message>
        <source>Slice change: %1 or %2</source>
        <translation>Schicht wechseln: %1 oder %2</translation>
    </message>
    <message>
        <source>Move pivot: %1%2%3</source>
        <translation>Drehzentrum verschieben: %1%2%3</translation>
    </message>
    <message>
        <source>Change 2D view: %1%2%3 or %4</source>
        <translation>Ansicht wechseln (2D): %1%2%3 oder %4</translation>
    </message>
    <message>
        <source>Maximize view: %1%2%3</source>
        <translation>Ansicht maximieren: %1%2%3</translation>
    </message>
    <message>
        <source>Change threshold: %1%2%3</source>
        <translation>Schwellwert ändern: %1%2%3</translation>
    </message>
    <message>
        <source>Set / move annotation point: %1%2%3</source>
        <translation>Punkt setzen / verschieben: %1%2%3</translation>
    </message>
    <message>
        <source>Delete annotation point: %1%2%3%4%5</source>
        <translation>Punkt löschen / abschließen: %1%2%3%4%5</translation>
    </message>
    <message>
        <source>Set / move measuring point: %1%2%3</source>
        <translation>Messpunkt setzen / verschieben: %1%2%3</translation>
    </message>
    <message>
        <source>Set / move measuring point: %1%2%3 (2D view or 3D plane)</source>
        <translation>Messpunkt setzen / verschieben: %1%2%3 (2D- oder 3D-Ebene)</translation>
    </message>
    <message>
        <source>Move opposite points: %1%2%3%4%5</source>
        <translation>Gegenüberliegende Punkte verschieben: %1%2%3%4%5</translation>
    </message>
    <message>
        <source>Add/Move marker: %1%2%3</source>
        <translation>Markierung hinzufügen/verschieben: %1%2%3</translation>
    </message>
    <message>
        <source>Remove marker: %1%2%3</source>
        <translation>Markierung entfernen: %1%2%3</translation>
    </message>
    <message>
        <source>Add/Move seed point: %1%2%3</source>
        <translation>Markierung hinzufügen/verschieben: %1%2%3</translation>
    </message>
    <message>
        <source>Remove seed point: %1%2%3%4%5</source>
        <translation>Saatpunkt entfernen: %1%2%3%4%5</translation>
    </message>
    <message>
        <source>Crop positive: %1%2%3</source>
        <translation>Positiv zuschneiden: %1%2%3</translation>
    </message>
    <message>
        <source>Crop negative: %1%2%3%4%5</source>
        <translation>Negativ zuschneiden: %1%2%3%4%5</translation>
    </message>
    <message>
        <source>Cancel crop: %1</source>
        <translation>Zuschneiden abbrechen: %1</translation>
    </message>
    <message>
        <source>Place crop rectangle: %1%2%3 (2D)</source>
        <translation>Zuschneiderechteck platzieren: %1%2%3 (2D)</translation>
    </message>
    <message>
        <source>Change crop rectangle: %1%2%3 (on rectangle border)</source>
        <translation>Zuschneiderechteck ändern: %1%2%3 (am Rechteckrand)</translation>
    </message>
    <message>
        <source>Move crop rectangle: %1%2%3 (inside rectangle)</source>
        <translation>Zuschneiderechteck verschieben: %1%2%3 (im Rechteck)</translation>
    </message>
    <message>
        <source>Paint mask: %1%2%3</source>
        <translation>Maske malen: %1%2%3</translation>
    </message>
    <message>
        <source>Erase mask: %1%2%3%4%5</source>
        <translation>Maske radieren: %1%2%3%4%5</translation>
    </message>
    <message>
        <source>Cancel painting: %1</source>
        <translation>Malen abbrechen: %1</translation>
    </message>
    <message>
        <source>Change brush size: %1%2%3</source>
        <translation>Pinselgröße ändern: %1%2%3</translation>
    </message>
    <message>
        <source>Place separation points A and B: %1%2%3</source>
        <translation>Trennpunkte A und B setzen: %1%2%3</translation>
    </message>
    <message>
        <source>Delete components: %1%2%3</source>
        <translation>Komponenten löschen: %1%2%3</translation>
    </message>
    <message>
        <source>Add seed point: %1%2%3</source>
        <translation>Saatpunkt hinzufügen: %1%2%3</translation>
    </message>
    <message>
        <source>Add barrier on existing segmentation: %1%2%3 (2D and 3D)</source>
        <translation>Barriere auf bestehender Segmentierung hinzufügen: %1%2%3 (2D und 3D)</translation>
    </message>
    <message>
        <source>Remove barrier: %1%2%3%4 (2D and 3D)</source>
        <translation>Barriere entfernen: %1%2%3%4 (2D und 3D)</translation>
    </message>
    <message>
        <source>Jump to time of barrier: %1%2%3 (2D and 3D)</source>
        <translation>Zum Zeitpunkt der Barriere springen: %1%2%3 (2D und 3D)</translation>
    </message>
    <message>
        <source>Select inner area: %1%2%3</source>
        <translation>Innenbereich wählen: %1%2%3</translation>
    </message>
    <message>
        <source>Select outer area: %1%2%3</source>
        <translation>Außenbereich wählen: %1%2%3</translation>
    </message>
    <message>
        <source>Select contour: %1%2%3</source>
        <translation>Kontur wählen: %1%2%3</translation>
    </message>
    <message>
        <source>Change transparency: %1%2%3</source>
        <translation>Grundtransparenz ändern: %1%2%3</translation>
    </message>
    <message>
        <source>Change stroke distance: %1%2%3</source>
        <translation>Strichabstand ändern: %1%2%3</translation>
    </message>
    <message>
        <source>Keep component: %1%2%3</source>
        <translation>Komponente behalten: %1%2%3</translation>
    </message>
    <message>
        <source>Erase component: %1%2%3%4%5</source>
        <translation>Komponente löschen: %1%2%3%4%5</translation>
    </message>
    <message>
        <source>Fill hole: %1%2%3</source>
        <translation>Loch füllen: %1%2%3</translation>
    </message>
    <message>
        <source>Keep hole: %1%2%3%4%5</source>
        <translation>Loch behalten: %1%2%3%4%5</translation>
    </message>
    <message>
        <source>Place Camera: %1</source>
        <translation>Kamera platzieren (2D): %1</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Windowing: %1</source>
        <translation>Fensterung: %1</translation>
    </message>
    <message>
        <source>Move: %1%2%3</source>
        <translation>Verschieben: %1%2%3</translation>
    </message>
    <message>
        <source>Zoom: %1%2%3</source>
        <translation>Zoomen: %1%2%3</translation>
    </message>
    <message>
        <source>Zoom: %1 or %2%3%4</source>
        <translation>Zoomen: %1 oder %2%3%4</translation>
    </message>
    <message>
        <source>Hide/Show Sidebars: %1 on Topbar</source>
        <translation>Seitenleisten aus-/einblenden: %1 auf der oberen Leiste</translation>
    </message>
    <message>
        <source>Pan: %1%2%3 or %4%5%6%7%8%9</source>
        <translation>Verschieben: %1%2%3 oder %4%5%6%7%8%9</translation>
    </message>
    <message>
        <source>Forward/Backward: %1%2</source>
        <translation>Vorwärts/Rückwärts: %1%2</translation>
    </message>
    <message>
        <source>Move Plane: %1</source>
        <translation>Ebene verschieben: %1</translation>
    </message>
    <message>
        <source>Scale: %1%2%3</source>
        <translation>Skalieren: %1%2%3</translation>
    </message>
    <message>
        <source>Finish polygon/remove point: %1%2%3%4%5</source>
        <translation>Polygon abschließen/Punkt entfernen: %1%2%3%4%5</translation>
    </message>
    <message>
        <source>Cancel: %1</source>
        <translation>Abbrechen: %1</translation>
    </message>
    <message>
        <source>Roll: %1%2</source>
        <translation>Rollen: %1%2</translation>
    </message>
</context>
<context>
    <name>KRV_MessageBox</name>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Yes To All</source>
        <translation>Ja, alle</translation>
    </message>
    <message>
        <source>No To All</source>
        <translation>Nein, keine</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Öffnen ...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Loading Error</source>
        <translation>Öffnen fehlgeschlagen</translation>
    </message>
    <message>
        <source>Loading Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Save All</source>
        <translation>Alle speichern</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorieren</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Standardwerte</translation>
    </message>
</context>
<context>
    <name>KRV_WaitDialog</name>
    <message>
        <source>Not all running tasks could be cancelled. Please wait for the remaining ones to finish.</source>
        <translation>Nicht alle laufenden Aufgaben konnten abgebrochen werden. Bitte warten Sie, bis die übrigen Aufgaben beendet sind.</translation>
    </message>
    <message>
        <source>Waiting for tasks to finish ...</source>
        <translation>Warten, bis die Aufgaben beendet sind …</translation>
    </message>
    <message>
        <source>Cancel Tasks</source>
        <translation>Aufgaben abbrechen</translation>
    </message>
</context>
<context>
    <name>KRV_ColorDialog</name>
    <message>
        <source>Choose Color...</source>
        <translation>Farbe wählen ...</translation>
    </message>
    <message>
        <source>Choose Color</source>
        <translation>Farbe wählen</translation>
    </message>
</context>
<context>
    <name>ColorWidget</name>
    <message>
        <source>Choose Color...</source>
        <translation>Farbe wählen ...</translation>
    </message>
    <message>
        <source>invalid color</source>
        <translation>Ungültige Farbe</translation>
    </message>
</context>
<context>
    <name>KRV_FileDialog</name>
    <message>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Open image file</source>
        <translation>Bild öffnen</translation>
    </message>
    <message>
        <source>Invalid file name</source>
        <translation>Ungültiger Dateiname</translation>
    </message>
    <message>
        <source>"%1" cannot be used: a file name here cannot hold double quotes ("). Please choose another name.</source>
        <translation>„%1“ kann nicht verwendet werden: Ein Dateiname kann hier keine doppelten Anführungszeichen (") enthalten. Bitte wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>Quorvane Annotation (*.ann)</source>
        <translation>Quorvane-Anmerkungen (*.ann)</translation>
    </message>
    <message>
        <source>DICOM (*.dcm)</source>
        <translation>DICOM (*.dcm)</translation>
    </message>
    <message>
        <source>VTK Image Data (*.vti)</source>
        <translation>VTK-Bilddaten (*.vti)</translation>
    </message>
    <message>
        <source>MetaIO (*.mhd)</source>
        <translation>MetaIO (*.mhd)</translation>
    </message>
    <message>
        <source>BMP Image Stack (*.bmp)</source>
        <translation>BMP-Bildstapel (*.bmp)</translation>
    </message>
    <message>
        <source>TIF Image Stack (*.tif)</source>
        <translation>TIF-Bildstapel (*.tif)</translation>
    </message>
    <message>
        <source>PNG Image Stack (*.png)</source>
        <translation>PNG-Bildstapel (*.png)</translation>
    </message>
    <message>
        <source>JPG Image Stack (*.jpg)</source>
        <translation>JPG-Bildstapel (*.jpg)</translation>
    </message>
    <message>
        <source>STL Models (*.stl)</source>
        <translation>STL-Modelle (*.stl)</translation>
    </message>
    <message>
        <source>VTK Polydata (*.vtp)</source>
        <translation>VTK-Polydaten (*.vtp)</translation>
    </message>
    <message>
        <source>Wavefront OBJ Models (*.obj)</source>
        <translation>Wavefront-OBJ-Modelle (*.obj)</translation>
    </message>
    <message>
        <source>Polygon File Format (*.ply)</source>
        <translation>Polygon File Format (*.ply)</translation>
    </message>
    <message>
        <source>VRML Models (*.wrl)</source>
        <translation>VRML-Modelle (*.wrl)</translation>
    </message>
    <message>
        <source>STEP (*.step)</source>
        <translation>STEP (*.step)</translation>
    </message>
    <message>
        <source>IGES (*.igs)</source>
        <translation>IGES (*.igs)</translation>
    </message>
    <message>
        <source>OpenInventor 2.0 (*.iv)</source>
        <translation>OpenInventor 2.0 (*.iv)</translation>
    </message>
    <message>
        <source>Polygon Files (*.obj *.stl *.vtp)</source>
        <translation>Polygondateien (*.obj *.stl *.vtp)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Quorvane Projects (*.qvn)</source>
        <translation>Quorvane-Projekte (*.qvn)</translation>
    </message>
    <message>
        <source>Quorvane Projects (*.qvnm)</source>
        <translation>Quorvane-Projekte (*.qvnm)</translation>
    </message>
    <message>
        <source>Quorvane DICOM Project Archives (*.dcm)</source>
        <translation>Quorvane-DICOM-Projektarchive (*.dcm)</translation>
    </message>
    <message>
        <source>RAW (*.raw)</source>
        <translation>RAW (*.raw)</translation>
    </message>
    <message>
        <source>DICOM / DICOM-TIFF (*.dcm)</source>
        <translation>DICOM / DICOM-TIFF (*.dcm)</translation>
    </message>
</context>
<context>
    <name>StatusBarWidget</name>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen ...</translation>
    </message>
    <message>
        <source>Cancel all running tasks</source>
        <translation>Alle laufenden Aufgaben abbrechen</translation>
    </message>
</context>
<context>
    <name>WindowLevelWidget</name>
    <message>
        <source>Manual</source>
        <translation>Manuell ...</translation>
    </message>
    <message>
        <source>Bones</source>
        <translation>Knochen (Hounsfield)</translation>
    </message>
    <message>
        <source>Soft Tissue</source>
        <translation>Weichgewebe (Hounsfield)</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Vollständig</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Ultrasound</source>
        <translation>Ultraschall</translation>
    </message>
</context>
<context>
    <name>ManualWindowLevelDialog</name>
    <message>
        <source>Manual Window/Level Dialog</source>
        <translation>Manuelle Fensterung</translation>
    </message>
    <message>
        <source>Window:</source>
        <translation>Fensterbreite:</translation>
    </message>
    <message>
        <source>Level:</source>
        <translation>Fensterzentrum:</translation>
    </message>
</context>
<context>
    <name>krv::ColorTextureMode</name>
    <message>
        <source>Uniform color</source>
        <translation>Einheitliche Farbe</translation>
    </message>
    <message>
        <source>Vertex colors</source>
        <translation>Mehrere Farben (Vertexfarben)</translation>
    </message>
    <message>
        <source>Texture (Triplanar mapping)</source>
        <translation>Texturiert (triplanar)</translation>
    </message>
    <message>
        <source>Texture (UV mapping)</source>
        <translation>Texturiert (UV)</translation>
    </message>
</context>
<context>
    <name>MaterialSketchToolView</name>
    <message>
        <source>in</source>
        <translation>Innen</translation>
    </message>
    <message>
        <source>out</source>
        <translation>Außen</translation>
    </message>
</context>
<context>
    <name>MaterialSketchToolWidget</name>
    <message>
        <source>unicolor</source>
        <translation>Originalfarbe</translation>
    </message>
    <message>
        <source>gray</source>
        <translation>Graustufen</translation>
    </message>
    <message>
        <source>rainbow</source>
        <translation>Regenbogenfarben</translation>
    </message>
    <message>
        <source>cold</source>
        <translation>Kalte Farben</translation>
    </message>
</context>
<context>
    <name>sketchToolForm</name>
    <message>
        <source>Color Spectrum:</source>
        <translation>Vorschau:</translation>
    </message>
    <message>
        <source>Intensity / Transparency</source>
        <translation>Intensität / Transparenz / Farbe</translation>
    </message>
    <message>
        <source>show whole dataset</source>
        <translation>Gesamten Datensatz anzeigen</translation>
    </message>
    <message>
        <source>undo last change</source>
        <translation>Letzte Änderung rückgängig (Strg+Z)</translation>
    </message>
    <message>
        <source>3D View</source>
        <translation>3D-Ansicht</translation>
    </message>
    <message>
        <source>Drawing Tool</source>
        <translation>Zeichenwerkzeug</translation>
    </message>
    <message>
        <source>Regions</source>
        <translation>Bereiche</translation>
    </message>
    <message>
        <source>Contour</source>
        <translation>Kontur</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Außen</translation>
    </message>
    <message>
        <source>Live Preview</source>
        <translation>Live-Vorschau</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>Whole Range</source>
        <translation>Gesamter Bereich</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Rückgängig</translation>
    </message>
</context>
<context>
    <name>ManualSegmentationToolParameterWidget</name>
    <message>
        <source>Segmentation</source>
        <translation>Zeichenwerkzeug</translation>
    </message>
    <message>
        <source>Outline: add</source>
        <translation>Umriss zeichnen</translation>
    </message>
    <message>
        <source>Outline: auto</source>
        <translation>Umriss korrigieren</translation>
    </message>
    <message>
        <source>Brush: add</source>
        <translation>Fläche zeichnen</translation>
    </message>
    <message>
        <source>Brush: remove</source>
        <translation>Fläche löschen</translation>
    </message>
    <message>
        <source>Clear current slice</source>
        <translation>Schicht löschen</translation>
    </message>
    <message>
        <source>Brush width:</source>
        <translation>Flächengröße:</translation>
    </message>
    <message>
        <source>Interpolation</source>
        <translation>Wirkungsbereich</translation>
    </message>
    <message>
        <source>Direction of interpolation:</source>
        <translation>Ebene:</translation>
    </message>
    <message>
        <source>X</source>
        <translation>YZ</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>XZ</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>XY</translation>
    </message>
    <message>
        <source>Preparing segmentation...</source>
        <translation>Segmentierung wird verarbeitet ...</translation>
    </message>
    <message>
        <source>Interpolate slices</source>
        <translation>Schichten interpolieren</translation>
    </message>
    <message>
        <source>Grayscale range</source>
        <translation>Intensitätsbereich</translation>
    </message>
    <message>
        <source>Dataset</source>
        <translation>Datensatz</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>Schicht</translation>
    </message>
    <message>
        <source>Lower Range</source>
        <translation>Untergrenze</translation>
    </message>
    <message>
        <source>Upper Range</source>
        <translation>Obergrenze</translation>
    </message>
    <message>
        <source>Automatic Threshold</source>
        <translation>Innerer Bereich</translation>
    </message>
</context>
<context>
    <name>ThresholdParameterWidget</name>
    <message>
        <source>Grayscale Range</source>
        <translation>Intensitätsbereich</translation>
    </message>
    <message>
        <source>Lower Range</source>
        <translation>Untergrenze</translation>
    </message>
    <message>
        <source>Upper Range</source>
        <translation>Obergrenze</translation>
    </message>
</context>
<context>
    <name>RegionGrowingParameterWidget</name>
    <message>
        <source>Markers: </source>
        <translation>Saatpunkte </translation>
    </message>
    <message>
        <source>Count: </source>
        <translation>Saatpunkte: </translation>
    </message>
    <message>
        <source>Delete all markers</source>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>Intensitätsbereich</translation>
    </message>
    <message>
        <source>Automatic thresholds</source>
        <translation>Bereich um Saatpunkt</translation>
    </message>
    <message>
        <source>Update segmentation</source>
        <translation>Bereich berechnen</translation>
    </message>
</context>
<context>
    <name>KRVStandardStructurePropertiesDialog</name>
    <message>
        <source>#MaterialThresholdsTabLabel</source>
        <translation>Materialbereiche</translation>
    </message>
    <message>
        <source>#GeneralTabLabel</source>
        <comment>General structure properties tab</comment>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>#DescriptionTabLabel</source>
        <comment>Description editor tab</comment>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>#DESCRIPTION_LANGUAGE</source>
        <translation>Sprache der Beschreibung: </translation>
    </message>
    <message>
        <source>#tooltipImage</source>
        <translation>Vorlage für eine Bild-URL einfügen</translation>
    </message>
    <message>
        <source>#tooltipSegmentation</source>
        <translation>Vorlage für eine Segmentierungs-URL einfügen</translation>
    </message>
    <message>
        <source>#tooltipModel</source>
        <translation>Vorlage für eine 3D-Modell-URL einfügen</translation>
    </message>
    <message>
        <source>#tooltipProject</source>
        <translation>Vorlage für eine Projekt-URL einfügen</translation>
    </message>
    <message>
        <source>#tooltipFoto</source>
        <translation>Vorlage für eine Foto-URL einfügen</translation>
    </message>
    <message>
        <source>#tooltipAnnotation</source>
        <translation>Vorlage für eine Anmerkungs-URL einfügen</translation>
    </message>
    <message>
        <source>#tooltipLink</source>
        <translation>Vorlage für eine externe URL einfügen</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Textures</source>
        <translation>Texturen</translation>
    </message>
    <message>
        <source>Structure Properties</source>
        <translation>Struktureigenschaften</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>ItemType</source>
        <translation>Elementtyp</translation>
    </message>
    <message>
        <source>Type of the item</source>
        <translation>Typ des Elements</translation>
    </message>
    <message>
        <source>Name of the item</source>
        <translation>Name des Elements</translation>
    </message>
    <message>
        <source>Visibility</source>
        <translation>Sichtbarkeit</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Accepting not possible. The name is not unique.</source>
        <translation>Übernehmen nicht möglich. Der Name ist bereits vergeben.</translation>
    </message>
    <message>
        <source>Accepting not possible. The name must not be empty.</source>
        <translation>Übernehmen nicht möglich. Der Name darf nicht leer sein.</translation>
    </message>
    <message>
        <source>A texture image needs to be loaded.</source>
        <translation>Es muss ein Texturbild geladen werden.</translation>
    </message>
    <message>
        <source>A normal map image needs to be loaded.</source>
        <translation>Es muss ein Bild für die Normal-Map geladen werden.</translation>
    </message>
    <message>
        <source>Error while applying properties.</source>
        <translation>Fehler beim Übernehmen der Eigenschaften.</translation>
    </message>
    <message>
        <source>"LinkText":"http://"</source>
        <translation>"LinkText":"http://"</translation>
    </message>
    <message>
        <source>"LinkText":"project:ProjectName"</source>
        <translation>"LinkText":"project:ProjectName"</translation>
    </message>
    <message>
        <source>"LinkText":"segmentation:SegmentationName"</source>
        <translation>"LinkText":"segmentation:SegmentationName"</translation>
    </message>
    <message>
        <source>"LinkText":"model:ModelName"</source>
        <translation>"LinkText":"model:ModelName"</translation>
    </message>
    <message>
        <source>"LinkText":"annotation:AnnotationName"</source>
        <translation>"LinkText":"annotation:AnnotationName"</translation>
    </message>
    <message>
        <source>"LinkText":"photo:ViewName"</source>
        <translation>"LinkText":"photo:ViewName"</translation>
    </message>
    <message>
        <source>image:"ImageName"</source>
        <translation>image:"ImageName"</translation>
    </message>
</context>
<context>
    <name>ConnectedComponentsHistogramWidget</name>
    <message>
        <source>Number of voxels</source>
        <translation>Anzahl Voxel (log.)</translation>
    </message>
</context>
<context>
    <name>AnnotationsTreeItem</name>
    <message>
        <source>Ellipse area</source>
        <translation>Elliptische Fläche</translation>
    </message>
    <message>
        <source>Rectangle area</source>
        <translation>Rechteckige Fläche</translation>
    </message>
    <message>
        <source>Polygon area</source>
        <translation>Polygonale Fläche</translation>
    </message>
    <message>
        <source>Area (any)</source>
        <translation>Fläche (alle Typen)</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>Pfeil</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Visibility</source>
        <translation>Sichtbarkeit</translation>
    </message>
    <message>
        <source>Color (click to choose different one)</source>
        <translation>Farbe (zum Ändern klicken)</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Type: </source>
        <translation>Typ: </translation>
    </message>
</context>
<context>
    <name>SimilarityAnalysisToolWidget</name>
    <message>
        <source>Form</source>
        <translation>Info-Browser</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Hausdorff Distance:</source>
        <translation>Hausdorff-Abstand:</translation>
    </message>
    <message>
        <source>Border Distance:</source>
        <translation>Mittlerer Randabstand:</translation>
    </message>
    <message>
        <source>Tanimoto Coefficient:</source>
        <translation>Tanimoto-Koeffizient:</translation>
    </message>
    <message>
        <source>Dice Coefficient:</source>
        <translation>Dice-Koeffizient:</translation>
    </message>
    <message>
        <source>Volume Difference:</source>
        <translation>Volumendifferenz:</translation>
    </message>
    <message>
        <source>absolute</source>
        <translation>Absolut</translation>
    </message>
    <message>
        <source>relative</source>
        <translation>Relativ</translation>
    </message>
    <message>
        <source>overall</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>positive</source>
        <translation>Positiv</translation>
    </message>
    <message>
        <source>negative</source>
        <translation>Negativ</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>not measured</source>
        <translation>nicht gemessen</translation>
    </message>
    <message>
        <source>No measurement possible. Input mask is undefined.</source>
        <translation>Mit der aktuell gewählten Eingangsstruktur ist keine Messung möglich. Die Struktur ist leer.</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source> mm3</source>
        <translation> mm³</translation>
    </message>
    <message>
        <source>Largest distance from a border voxel of either mask to the nearest border voxel of the other, between voxel centres.</source>
        <translation>Größter Abstand eines Randvoxels einer der beiden Masken zum nächstgelegenen Randvoxel der anderen, gemessen zwischen den Voxelmittelpunkten.</translation>
    </message>
    <message>
        <source>Mean distance from the border voxels of both masks to the nearest border voxel of the other, between voxel centres.</source>
        <translation>Mittlerer Abstand der Randvoxel beider Masken zum nächstgelegenen Randvoxel der jeweils anderen, gemessen zwischen den Voxelmittelpunkten.</translation>
    </message>
    <message>
        <source>Rogers-Tanimoto coefficient (a + d) / (a + d + 2 (b + c)) over every voxel of the box spanning both masks: a voxels in both, d in neither, b and c in one only. It counts the background voxels of the box as agreement; the Jaccard index a / (a + b + c) does not and is smaller.</source>
        <translation>Rogers-Tanimoto-Koeffizient (a + d) / (a + d + 2 (b + c)) über alle Voxel des Quaders, der beide Masken umschließt: a Voxel in beiden, d in keiner, b und c nur in einer. Er zählt die Hintergrundvoxel des Quaders als Übereinstimmung; der Jaccard-Index a / (a + b + c) tut das nicht und ist kleiner.</translation>
    </message>
    <message>
        <source>Dice coefficient 2 a / (2 a + b + c): a voxels in both masks, b and c in one only.</source>
        <translation>Dice-Koeffizient 2 a / (2 a + b + c): a Voxel in beiden Masken, b und c nur in einer.</translation>
    </message>
    <message>
        <source>The common grid of both masks (%1 voxels) does not fit into memory.</source>
        <translation>Das gemeinsame Gitter beider Masken (%1 Voxel) passt nicht in den Arbeitsspeicher.</translation>
    </message>
    <message>
        <source>The masks lie on grids of different voxel spacing or orientation and cannot be compared voxel by voxel.</source>
        <translation>Die Masken liegen auf Gittern mit unterschiedlichem Voxelabstand oder unterschiedlicher Ausrichtung und können nicht Voxel für Voxel verglichen werden.</translation>
    </message>
</context>
<context>
    <name>DcmPatientListModel</name>
    <message>
        <source>Unknown</source>
        <translation>[Unbekannt]</translation>
    </message>
    <message>
        <source>Patient name</source>
        <translation>Patientenname</translation>
    </message>
    <message>
        <source>Patient Birthdate</source>
        <translation>Geburtsdatum</translation>
    </message>
    <message>
        <source>Patient ID</source>
        <translation>Patienten-ID</translation>
    </message>
</context>
<context>
    <name>DcmStudyListModel</name>
    <message>
        <source>Description</source>
        <translation>Studienbeschreibung</translation>
    </message>
    <message>
        <source>Number of images</source>
        <translation>Anzahl Dateien</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Series Description</source>
        <translation>Serienbeschreibung</translation>
    </message>
    <message>
        <source>Modality</source>
        <translation>Modalität</translation>
    </message>
    <message>
        <source>Image Type</source>
        <translation>Bildtyp</translation>
    </message>
    <message>
        <source>Study ID</source>
        <translation>Studien-ID</translation>
    </message>
    <message>
        <source>Series Number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>DX</source>
        <translation>DX</translation>
    </message>
    <message>
        <source>DY</source>
        <translation>DY</translation>
    </message>
    <message>
        <source>DZ</source>
        <translation>DZ</translation>
    </message>
</context>
<context>
    <name>DicomBrowser</name>
    <message>
        <source>Export Patient</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Upload Patient to PACS</source>
        <translation>In PACS hochladen</translation>
    </message>
    <message>
        <source>Delete Patient</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Export Series</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Upload Series to PACS</source>
        <translation>In PACS hochladen</translation>
    </message>
    <message>
        <source>Delete Series</source>
        <translation>Löschen</translation>
    </message>
    <message numerus="yes">
        <source>%n patient(s)</source>
        <translation>
            <numerusform>%n Patient</numerusform>
            <numerusform>%n Patienten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n patient(s) selected</source>
        <translation>
            <numerusform>%1 von %n Patient ausgewählt</numerusform>
            <numerusform>%1 von %n Patienten ausgewählt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n serie(s)</source>
        <translation>
            <numerusform>%n Serie</numerusform>
            <numerusform>%n Serien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n serie(s) selected</source>
        <translation>
            <numerusform>%1 von %n Serie ausgewählt</numerusform>
            <numerusform>%1 von %n Serien ausgewählt</numerusform>
        </translation>
    </message>
    <message>
        <source>Number of Patients</source>
        <translation>Anzahl Patienten</translation>
    </message>
    <message>
        <source>Number of Series</source>
        <translation>Anzahl Serien</translation>
    </message>
    <message>
        <source>Do you want to delete all files related to the selected patient?</source>
        <translation>Möchten Sie alle Dateien des ausgewählten Patienten löschen?</translation>
    </message>
    <message>
        <source>Do you want to delete all files related to the selected series?</source>
        <translation>Möchten Sie alle Dateien der ausgewählten Serie löschen?</translation>
    </message>
    <message>
        <source>Not all files related to the selected patient could be deleted.</source>
        <translation>Nicht alle Dateien des ausgewählten Patienten konnten gelöscht werden.</translation>
    </message>
    <message>
        <source>Not all files related to the selected series could be deleted.</source>
        <translation>Nicht alle Dateien der ausgewählten Serie konnten gelöscht werden.</translation>
    </message>
    <message>
        <source>Searching for DICOMs ...</source>
        <translation>DICOM-Dateien werden gesucht …</translation>
    </message>
    <message>
        <source>Processing new DICOMs ...</source>
        <translation>Neue DICOM-Dateien werden verarbeitet …</translation>
    </message>
    <message>
        <source>Updating DICOM preview ...</source>
        <translation>DICOM-Vorschau wird aktualisiert …</translation>
    </message>
    <message>
        <source>Importing DICOMs ...</source>
        <translation>DICOM-Dateien werden importiert …</translation>
    </message>
    <message>
        <source>Import Incomplete</source>
        <translation>Import unvollständig</translation>
    </message>
    <message>
        <source>Not all files could be imported.</source>
        <translation>Nicht alle Dateien konnten importiert werden.</translation>
    </message>
</context>
<context>
    <name>AdaptiveIntensityParameterWidget</name>
    <message>
        <source>Mask</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Set mask dataset</source>
        <translation>Datensatz</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Verlaufsform</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Richtung</translation>
    </message>
    <message>
        <source>Start Area</source>
        <translation>Startbereich</translation>
    </message>
    <message>
        <source>directionDescription</source>
        <translation>Gerader Verlauf entlang einer Achse</translation>
    </message>
    <message>
        <source>startAreaDescription</source>
        <translation>Freier Verlauf mit Startbereich</translation>
    </message>
    <message>
        <source>Intensity control</source>
        <translation>Ausgleichsfunktion</translation>
    </message>
    <message>
        <source>Set destination value</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Compute destination value from markers</source>
        <translation>Intensität</translation>
    </message>
    <message>
        <source>DestinationIntensityTitle</source>
        <translation>Ausgleichsintensität festlegen</translation>
    </message>
    <message>
        <source>Start Intensity: </source>
        <translation>Startwert der Ausgleichskorrektur: </translation>
    </message>
    <message>
        <source>Destination Intensity: </source>
        <translation>Zielwert der Ausgleichskorrektur: </translation>
    </message>
    <message>
        <source>MarkAreasForSimilarIntensity</source>
        <translation>Bereiche gleicher Intensität markieren</translation>
    </message>
    <message>
        <source>Delete all markers</source>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>Size of Neighborhood: </source>
        <translation>Umgebung der Markierungen für die Intensitätsauswertung: </translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message numerus="yes">
        <source>Markers: %n</source>
        <translation>
            <numerusform>Anzahl Markierungen: %n</numerusform>
            <numerusform>Anzahl Markierungen: %n</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>krv::MultimediaExportDialog</name>
    <message>
        <source>###MultimediaExportDialogTitle</source>
        <translation>Multimedia exportieren</translation>
    </message>
    <message>
        <source>###ButtonTextAccept</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>###ButtontextReject</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>###Failed to Create Directory</source>
        <translation>Ordner konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>###Could not create subdirectory to save pictures.</source>
        <translation>Der Unterordner für den Bildexport konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>###OverwritePermissionTitle</source>
        <translation>Multimedia-Export überschreiben</translation>
    </message>
    <message>
        <source>###Do you want to overwrite %1?</source>
        <translation>Möchten Sie „%1“ überschreiben?</translation>
    </message>
    <message>
        <source>A video needs at least two snapshots chosen.</source>
        <translation>Ein Video erfordert mindestens zwei ausgewählte Snapshots.</translation>
    </message>
    <message>
        <source>Pictures need at least one snapshot chosen.</source>
        <translation>Bilder erfordern mindestens einen ausgewählten Snapshot.</translation>
    </message>
    <message>
        <source>Select Directory for Picture Export</source>
        <translation>Verzeichnis für den Bildexport wählen</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Video file (*.%1)</source>
        <translation>Videodatei (*.%1)</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Select Video Filename</source>
        <translation>Dateiname für das Video wählen</translation>
    </message>
    <message>
        <source>The video cannot be written to "%1": a folder of that name is in the way.</source>
        <translation>Das Video kann nicht unter „%1“ gespeichert werden: Es gibt dort bereits einen Ordner dieses Namens.</translation>
    </message>
</context>
<context>
    <name>krv::SegmentationSeparationTool</name>
    <message>
        <source>###Error description: %1</source>
        <translation>Fehlerbeschreibung: %1</translation>
    </message>
    <message>
        <source>### Initial CCA failed</source>
        <translation>Die anfängliche Zusammenhangsanalyse ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>###Too many components (%1).</source>
        <translation>Es gibt zu viele Komponenten (%1). Verringern Sie die Zahl der Komponenten in dieser Segmentierung zuerst mit einem anderen Werkzeug.</translation>
    </message>
    <message>
        <source>###Identical local maxima</source>
        <translation>Gleiche lokale Maxima gefunden. Setzen Sie die Saatpunkte an eine andere Stelle.</translation>
    </message>
    <message>
        <source>###Invalid local maximum</source>
        <translation>Ungültige lokale Maxima. Setzen Sie die Saatpunkte an eine andere Stelle.</translation>
    </message>
    <message>
        <source>###Too many output segmantations</source>
        <translation>Zu viele Ergebnissegmentierungen.</translation>
    </message>
    <message>
        <source>###Only one result segmentation without undecided voxels</source>
        <translation>Nur eine Ergebnissegmentierung ohne unentschiedene Voxel.</translation>
    </message>
    <message>
        <source>###Only one result segmentation with undecided voxels</source>
        <translation>Nur eine Ergebnissegmentierung mit unentschiedenen Voxeln.</translation>
    </message>
    <message>
        <source>###Segmentation A is parent of segmentation B</source>
        <translation>Segmentierung A ist übergeordnet zu Segmentierung B.</translation>
    </message>
    <message>
        <source>###Segmentation B is parent of segmentation A</source>
        <translation>Segmentierung B ist übergeordnet zu Segmentierung A.</translation>
    </message>
    <message>
        <source>###Not enough memory for the separation</source>
        <translation>Für diese Trennung reicht der Speicher nicht. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>### Separation area</source>
        <comment>Name of the separation tool output plane annotations</comment>
        <translation>Trennbereich</translation>
    </message>
</context>
<context>
    <name>krv::MeshExporter</name>
    <message>
        <source>STEP and IGES export is not available: %1</source>
        <translation>Der STEP- und IGES-Export steht nicht zur Verfügung: %1</translation>
    </message>
    <message>
        <source>Unknown Error %1</source>
        <translation>Unbekannter Fehler %1</translation>
    </message>
    <message>
        <source>No mesh to write to %1</source>
        <translation>Kein Netz zum Schreiben in %1 vorhanden</translation>
    </message>
    <message>
        <source>Unsupported file format '%1'</source>
        <translation>Nicht unterstütztes Dateiformat „%1“</translation>
    </message>
</context>
<context>
    <name>AdaptiveIntensityTool</name>
    <message>
        <source>Only datasets of integer or real voxel values can be corrected.</source>
        <translation>Nur Datensätze mit ganzzahligen oder reellen Voxelwerten können korrigiert werden.</translation>
    </message>
</context>
<context>
    <name>AlignmentTool</name>
    <message>
        <source>There is no dataset to align.</source>
        <translation>Es gibt keinen Datensatz zum Ausrichten.</translation>
    </message>
    <message>
        <source>Alignment follows the 3D view; show the 3D view and try again.</source>
        <translation>Die Ausrichtung folgt der 3D-Ansicht. Blenden Sie die 3D-Ansicht ein und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Aligning Structures ...</source>
        <translation>Strukturen werden ausgerichtet …</translation>
    </message>
</context>
<context>
    <name>AlignmentToolParameterWidget</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Paraxial: </source>
        <translation>Achsparallel: </translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>AnalysisTool</name>
    <message>
        <source>The masks lie on grids of different voxel spacing (%1 mm and %2 mm) and cannot be compared voxel by voxel.</source>
        <translation>Die Masken liegen auf Gittern mit unterschiedlichem Voxelabstand (%1 mm und %2 mm) und können nicht Voxel für Voxel verglichen werden.</translation>
    </message>
    <message>
        <source>The masks lie on grids of slightly different voxel spacing and cannot be compared voxel by voxel.</source>
        <translation>Die Masken liegen auf Gittern mit leicht unterschiedlichem Voxelabstand und können nicht Voxel für Voxel verglichen werden.</translation>
    </message>
    <message>
        <source>The masks lie on grids of different orientation and cannot be compared voxel by voxel.</source>
        <translation>Die Masken liegen auf unterschiedlich ausgerichteten Gittern und können nicht Voxel für Voxel verglichen werden.</translation>
    </message>
</context>
<context>
    <name>AngleMeasuringTool</name>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
</context>
<context>
    <name>AnnotationArrowTool</name>
    <message>
        <source>Arrow</source>
        <translation>Pfeil</translation>
    </message>
</context>
<context>
    <name>AnnotationArrowWidget</name>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Start Position:</source>
        <translation>Startposition:</translation>
    </message>
    <message>
        <source>End Position:</source>
        <translation>Endposition:</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Text Position:</source>
        <translation>Textposition:</translation>
    </message>
    <message>
        <source>End of Arrow</source>
        <translation>Pfeilende</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>Mittig</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>AnnotationColorToolWidget</name>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>AnnotationControlsPanel</name>
    <message>
        <source>Annotations</source>
        <translation>Anmerkungen</translation>
    </message>
    <message>
        <source>Show Annotations in 2D</source>
        <translation>Anmerkungen in 2D anzeigen</translation>
    </message>
    <message>
        <source>2D</source>
        <translation>2D</translation>
    </message>
    <message>
        <source>Show Annotations in 3D</source>
        <translation>Anmerkungen in 3D anzeigen</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
</context>
<context>
    <name>AnnotationImageTool</name>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
</context>
<context>
    <name>AnnotationPathToolView</name>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
</context>
<context>
    <name>AnnotationPathWidget</name>
    <message>
        <source>Vertices</source>
        <translation>Eckpunkte</translation>
    </message>
    <message>
        <source>Count: </source>
        <translation>Anzahl: </translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>AnnotationPointTool</name>
    <message>
        <source>Point</source>
        <translation>Punkt</translation>
    </message>
</context>
<context>
    <name>AnnotationPointWidget</name>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Point of interest:</source>
        <translation>Markierter Punkt:</translation>
    </message>
    <message>
        <source>Text position:</source>
        <translation>Textposition:</translation>
    </message>
    <message>
        <source>Show Connecting Line</source>
        <translation>Verbindungslinie anzeigen</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>AnnotationTextWidget</name>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>Position:</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Font Size:</source>
        <translation>Schriftgröße:</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>AnnotationsPropertiesDialog</name>
    <message>
        <source>Caption</source>
        <translation>Beschriftung</translation>
    </message>
    <message>
        <source>... (%1 characters in all, shown in part)</source>
        <translation>... (%1 Zeichen insgesamt, teilweise angezeigt)</translation>
    </message>
</context>
<context>
    <name>AnnotationsTreeWidget</name>
    <message>
        <source>The free plane was not moved: this kind of annotation gives no plane to align to.</source>
        <translation>Die freie Ebene wurde nicht verschoben: diese Art von Anmerkung ergibt keine Ebene zum Ausrichten.</translation>
    </message>
    <message>
        <source>The free plane was not moved: the points of the annotation coincide or lie on one line, so they give no plane.</source>
        <translation>Die freie Ebene wurde nicht verschoben: die Punkte der Anmerkung fallen zusammen oder liegen auf einer Geraden und ergeben daher keine Ebene.</translation>
    </message>
    <message>
        <source>New Annotation Group</source>
        <translation>Neue Anmerkungsgruppe</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Align Free Plane 1</source>
        <translation>Freie Ebene 1 ausrichten</translation>
    </message>
    <message>
        <source>Align Free Plane 2</source>
        <translation>Freie Ebene 2 ausrichten</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>Fokussieren</translation>
    </message>
</context>
<context>
    <name>AnnotationsTreeWrapper</name>
    <message>
        <source>Only a single annotation can be exported.</source>
        <translation>Es kann nur eine einzelne Anmerkung exportiert werden.</translation>
    </message>
    <message>
        <source>Export Annotation</source>
        <translation>Anmerkung exportieren</translation>
    </message>
    <message>
        <source>Import Annotation</source>
        <translation>Anmerkung importieren</translation>
    </message>
</context>
<context>
    <name>AnonymizationDataDialog</name>
    <message>
        <source>Choose Patient's Name and ID</source>
        <translation>Patientenname und -ID wählen</translation>
    </message>
    <message>
        <source>Please specify a patient name and a patient ID for the anonymized dataset.</source>
        <translation>Bitte geben Sie einen Patientennamen und eine Patienten-ID für den anonymisierten Datensatz an.</translation>
    </message>
    <message>
        <source>Patient's First Name</source>
        <translation>Vorname des Patienten</translation>
    </message>
    <message>
        <source>Patient's Last Name</source>
        <translation>Nachname des Patienten</translation>
    </message>
    <message>
        <source>Patient ID</source>
        <translation>Patienten-ID</translation>
    </message>
    <message>
        <source>XXXXXXXX</source>
        <translation>XXXXXXXX</translation>
    </message>
</context>
<context>
    <name>BackupModule</name>
    <message>
        <source>A backup exists for this project. It was created on %1 at %2. Do you want to restore it?</source>
        <translation>Für dieses Projekt existiert eine Sicherung. Sie wurde am %1 um %2 erstellt. Möchten Sie sie wiederherstellen?</translation>
    </message>
    <message>
        <source>dd.MM.yyyy</source>
        <translation>dd.MM.yyyy</translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation>hh:mm:ss</translation>
    </message>
    <message>
        <source>Restore Project Backup</source>
        <translation>Projektsicherung wiederherstellen</translation>
    </message>
</context>
<context>
    <name>ButtonPictures</name>
    <message>
        <source>Close the %1 panel</source>
        <translation>Bereich „%1“ schließen</translation>
    </message>
    <message>
        <source>Open the %1 panel</source>
        <translation>Bereich „%1“ öffnen</translation>
    </message>
</context>
<context>
    <name>CaseRecordFreeze</name>
    <message>
        <source>%1 is being saved already.</source>
        <translation>%1 wird bereits gespeichert.</translation>
    </message>
</context>
<context>
    <name>CaseWorldEmbeddingModifier</name>
    <message>
        <source>The dataset's placement in space cannot be inverted; nothing was changed.</source>
        <translation>Die Lage des Datensatzes im Raum kann nicht invertiert werden; es wurde nichts geändert.</translation>
    </message>
</context>
<context>
    <name>CommonRawImporter</name>
    <message>
        <source>The data file is shorter than the header declares.</source>
        <translation>Die Datendatei ist kürzer, als im Header angegeben.</translation>
    </message>
    <message>
        <source>Not enough memory for the dataset.</source>
        <translation>Nicht genügend Arbeitsspeicher für den Datensatz.</translation>
    </message>
    <message>
        <source>File could not be opened.</source>
        <translation>Die Datei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Data type is not defined.</source>
        <translation>Der Datentyp ist nicht angegeben.</translation>
    </message>
    <message>
        <source>Dataset size is not defined.</source>
        <translation>Die Größe des Datensatzes ist nicht angegeben.</translation>
    </message>
    <message>
        <source>Dataset data file is not defined or defined data file could not be opened.</source>
        <translation>Die Datendatei des Datensatzes ist nicht angegeben oder konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Data type is not supported.</source>
        <translation>Der Datentyp wird nicht unterstützt.</translation>
    </message>
    <message>
        <source>Some data required for reading the file is missing.</source>
        <translation>Zum Lesen der Datei fehlen einige erforderliche Angaben.</translation>
    </message>
</context>
<context>
    <name>ConnectedComponentsWidget</name>
    <message>
        <source>Scope</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Components</source>
        <translation>Komponenten</translation>
    </message>
    <message>
        <source>Holes</source>
        <translation>Löcher</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Separate Components</source>
        <translation>Komponenten trennen</translation>
    </message>
    <message>
        <source>Size Distribution</source>
        <translation>Größenverteilung</translation>
    </message>
    <message>
        <source>Selection:</source>
        <translation>Auswahl:</translation>
    </message>
    <message>
        <source>Keep Selection</source>
        <translation>Auswahl behalten</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Fill All</source>
        <translation>Alle füllen</translation>
    </message>
    <message>
        <source>Keep Largest</source>
        <translation>Größte behalten</translation>
    </message>
    <message>
        <source> of </source>
        <translation> von </translation>
    </message>
</context>
<context>
    <name>ContactOverlapAnalysisTool</name>
    <message>
        <source>The common grid of both masks is too large.</source>
        <translation>Das gemeinsame Gitter beider Masken ist zu groß.</translation>
    </message>
    <message>
        <source>Depth in</source>
        <translation>Tiefe in</translation>
    </message>
</context>
<context>
    <name>ContactOverlapAnalysisToolWidget</name>
    <message>
        <source>Basic</source>
        <translation>Basis</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Comparison Structure</source>
        <translation>Vergleichsstruktur</translation>
    </message>
    <message>
        <source>Contact Surfaces (incl. Cut Surfaces)</source>
        <translation>Kontaktflächen (inkl. Schnittflächen)</translation>
    </message>
    <message>
        <source>Adjacent Boundary Surface</source>
        <translation>Angrenzende Randfläche</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Ratio of Overlap on Total Volume</source>
        <translation>Anteil der Überlappung am Gesamtvolumen</translation>
    </message>
    <message>
        <source>Cutting Depth</source>
        <translation>Eindringtiefe</translation>
    </message>
    <message>
        <source>Basic:</source>
        <translation>Basis:</translation>
    </message>
    <message>
        <source>Selection:</source>
        <translation>Auswahl:</translation>
    </message>
    <message>
        <source>Intersection:</source>
        <translation>Schnittmenge:</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
</context>
<context>
    <name>CreateStructureOrGroupDialog</name>
    <message>
        <source>group name:</source>
        <translation>Gruppenname:</translation>
    </message>
    <message>
        <source>name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>new segmentation group</source>
        <translation>Neue Segmentierungsgruppe</translation>
    </message>
    <message>
        <source>new segmentation</source>
        <translation>Neue Segmentierung</translation>
    </message>
    <message>
        <source>new 3D model group</source>
        <translation>Neue 3D-Modell-Gruppe</translation>
    </message>
    <message>
        <source>new 3D model</source>
        <translation>Neues 3D-Modell</translation>
    </message>
    <message>
        <source>new material group</source>
        <translation>Neue Materialgruppe</translation>
    </message>
    <message>
        <source>new material</source>
        <translation>Neues Material</translation>
    </message>
    <message>
        <source>new annotation group</source>
        <translation>Neue Anmerkungsgruppe</translation>
    </message>
    <message>
        <source>new annotation</source>
        <translation>Neue Anmerkung</translation>
    </message>
    <message>
        <source>new structure group</source>
        <translation>Neue Strukturgruppe</translation>
    </message>
    <message>
        <source>new structure</source>
        <translation>Neue Struktur</translation>
    </message>
    <message>
        <source>Create %1</source>
        <translation>%1 erstellen</translation>
    </message>
    <message>
        <source>Accepting not possible. The name is not unique.</source>
        <translation>Übernehmen nicht möglich. Der Name ist bereits vergeben.</translation>
    </message>
    <message>
        <source>Accepting not possible. The name must not be empty.</source>
        <translation>Übernehmen nicht möglich. Der Name darf nicht leer sein.</translation>
    </message>
</context>
<context>
    <name>CropTool</name>
    <message>
        <source>The clipping box does not hold a whole voxel of the dataset.</source>
        <translation>Die Schnittbox enthält kein ganzes Voxel des Datensatzes.</translation>
    </message>
    <message>
        <source>Trimming Structures ...</source>
        <translation>Strukturen werden zugeschnitten …</translation>
    </message>
</context>
<context>
    <name>DatasetExporter</name>
    <message>
        <source>Cannot write to directory '%1'.</source>
        <translation>In das Verzeichnis „%1“ kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Could not write dataset.</source>
        <translation>Der Datensatz konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Cannot write %1: it is not a regular file</source>
        <translation>%1 kann nicht geschrieben werden: Es ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>Export Dataset</source>
        <translation>Datensatz exportieren</translation>
    </message>
    <message>
        <source>Exporting Dataset ...</source>
        <translation>Datensatz wird exportiert …</translation>
    </message>
    <message>
        <source>Dataset saved as %1</source>
        <translation>Datensatz als %1 gespeichert</translation>
    </message>
    <message>
        <source>Dataset export cancelled, nothing written to %1</source>
        <translation>Export des Datensatzes abgebrochen, nichts nach %1 geschrieben</translation>
    </message>
    <message numerus="yes">
        <source>Dataset saved in %1: %n files, %2 to %3</source>
        <translation>
            <numerusform>Datensatz in %1 gespeichert: %n Datei, %2 bis %3</numerusform>
            <numerusform>Datensatz in %1 gespeichert: %n Dateien, %2 bis %3</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DatasetImporter</name>
    <message>
        <source>Unknown Error %1</source>
        <translation>Unbekannter Fehler %1</translation>
    </message>
</context>
<context>
    <name>DatasetsControlsPanel</name>
    <message>
        <source>Datasets</source>
        <translation>Datensätze</translation>
    </message>
    <message>
        <source>2D</source>
        <translation>2D</translation>
    </message>
    <message>
        <source>Show Datasets in 2D</source>
        <translation>Datensätze in 2D anzeigen</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>Show Datasets in 3D</source>
        <translation>Datensätze in 3D anzeigen</translation>
    </message>
    <message>
        <source>DICOM Collection</source>
        <translation>DICOM-Sammlung</translation>
    </message>
    <message>
        <source>Create New Dataset ...</source>
        <translation>Neuen Datensatz erstellen …</translation>
    </message>
    <message>
        <source>Import Dataset ...</source>
        <translation>Datensatz importieren …</translation>
    </message>
    <message>
        <source>Show Dataset Properties ...</source>
        <translation>Datensatzeigenschaften anzeigen …</translation>
    </message>
    <message>
        <source>Export Dataset ...</source>
        <translation>Datensatz exportieren …</translation>
    </message>
    <message>
        <source>No dataset</source>
        <translation>Kein Datensatz</translation>
    </message>
</context>
<context>
    <name>DatasetsTreeWidget</name>
    <message>
        <source>New ...</source>
        <translation>Neu …</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Properties ...</source>
        <translation>Eigenschaften …</translation>
    </message>
    <message>
        <source>Import ...</source>
        <translation>Importieren …</translation>
    </message>
    <message>
        <source>Export ...</source>
        <translation>Exportieren …</translation>
    </message>
    <message>
        <source>DICOM Collection ...</source>
        <translation>DICOM-Sammlung …</translation>
    </message>
</context>
<context>
    <name>Dcm2Qt</name>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n Tag</numerusform>
            <numerusform>%n Tage</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n week(s)</source>
        <translation>
            <numerusform>%n Woche</numerusform>
            <numerusform>%n Wochen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n month(s)</source>
        <translation>
            <numerusform>%n Monat</numerusform>
            <numerusform>%n Monate</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n year(s)</source>
        <translation>
            <numerusform>%n Jahr</numerusform>
            <numerusform>%n Jahre</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DebugLogFile</name>
    <message>
        <source>Logging Error</source>
        <translation>Protokollierungsfehler</translation>
    </message>
    <message>
        <source>The log file could not be created.</source>
        <translation>Die Protokolldatei konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The log file could not be created at %1. Please check if there is enough free disk space and if you have access rights at the log file location.</source>
        <translation>Die Protokolldatei konnte unter %1 nicht angelegt werden. Bitte prüfen Sie, ob genügend freier Speicherplatz vorhanden ist und ob Sie am Speicherort der Protokolldatei Schreibrechte haben.</translation>
    </message>
</context>
<context>
    <name>DicomImportDialog</name>
    <message>
        <source>DICOM Collection</source>
        <translation>DICOM-Sammlung</translation>
    </message>
    <message>
        <source>Query (%1)</source>
        <translation>Abfrage (%1)</translation>
    </message>
    <message>
        <source>Receive (%1)</source>
        <translation>Empfang (%1)</translation>
    </message>
    <message>
        <source>File System</source>
        <translation>Dateisystem</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Verzeichnis:</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>Path to Scan for DICOM Files</source>
        <translation>Pfad, der nach DICOM-Dateien durchsucht wird</translation>
    </message>
    <message>
        <source>Select ...</source>
        <translation>Auswählen …</translation>
    </message>
    <message>
        <source>Recent Directories</source>
        <translation>Letzte Verzeichnisse</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scannen</translation>
    </message>
    <message>
        <source>Import DICOMs from Directory ...</source>
        <translation>DICOM-Dateien aus Verzeichnis importieren …</translation>
    </message>
    <message>
        <source>Uploading ...</source>
        <translation>Wird hochgeladen …</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Preparing search for DICOMs ...</source>
        <translation>Suche nach DICOM-Dateien wird vorbereitet …</translation>
    </message>
    <message>
        <source>Importing DICOMs ...</source>
        <translation>DICOM-Dateien werden importiert …</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Several series with similar characteristics were found!</source>
        <translation>Es wurden mehrere Serien mit ähnlichen Merkmalen gefunden!</translation>
    </message>
    <message>
        <source>Uploading Patient ...</source>
        <translation>Patient wird hochgeladen …</translation>
    </message>
    <message>
        <source>Uploading Series ...</source>
        <translation>Serie wird hochgeladen …</translation>
    </message>
    <message>
        <source>Establishing Connection ...</source>
        <translation>Verbindung wird hergestellt …</translation>
    </message>
    <message>
        <source>Select Export Directory</source>
        <translation>Exportverzeichnis wählen</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Not all files related to the selected patient could be exported.</source>
        <translation>Nicht alle Dateien des ausgewählten Patienten konnten exportiert werden.</translation>
    </message>
    <message>
        <source>Not all files related to the selected series could be exported.</source>
        <translation>Nicht alle Dateien der ausgewählten Serie konnten exportiert werden.</translation>
    </message>
    <message>
        <source>Upload Stopped</source>
        <translation>Hochladen abgebrochen</translation>
    </message>
    <message>
        <source>No file was sent to the PACS: the upload was stopped before it began.</source>
        <translation>Es wurde keine Datei an das PACS gesendet: Das Hochladen wurde abgebrochen, bevor es begann.</translation>
    </message>
    <message>
        <source>%1 files exported to %2.</source>
        <translation>%1 Dateien nach %2 exportiert.</translation>
    </message>
    <message>
        <source>%1 files were there already.</source>
        <translation>%1 Dateien waren bereits vorhanden.</translation>
    </message>
    <message>
        <source>%1 files that differ were kept as they were.</source>
        <translation>%1 abweichende Dateien wurden unverändert belassen.</translation>
    </message>
</context>
<context>
    <name>DistanceMeasuringTool</name>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
</context>
<context>
    <name>DistanceMeasuringToolParameterWidget</name>
    <message>
        <source>Perform a connected measurement from the last measurement to the beginning</source>
        <translation>Verbundene Messung von der letzten Messung zurück zum Anfang durchführen</translation>
    </message>
</context>
<context>
    <name>FFmpeg::Video::Error</name>
    <message>
        <source>Invalid format name</source>
        <translation>Ungültiger Formatname</translation>
    </message>
    <message>
        <source>Codec doesn't support video streams</source>
        <translation>Der Codec unterstützt keine Videostreams</translation>
    </message>
    <message>
        <source>Invalid image size</source>
        <translation>Ungültige Bildgröße</translation>
    </message>
    <message>
        <source>Stream creation failed</source>
        <translation>Der Stream konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>Failed to get buffer</source>
        <translation>Der Puffer konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Copying codec parameters failed</source>
        <translation>Die Codec-Parameter konnten nicht kopiert werden</translation>
    </message>
    <message>
        <source>Failed to open file for writing</source>
        <translation>Die Datei konnte nicht zum Schreiben geöffnet werden</translation>
    </message>
    <message>
        <source>Failed to write video header</source>
        <translation>Der Video-Header konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Failed to find encoder for </source>
        <translation>Es wurde kein Encoder gefunden für </translation>
    </message>
    <message>
        <source>Failed to create stream</source>
        <translation>Der Stream konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>Stream other than video requested</source>
        <translation>Es wurde ein anderer Stream als ein Videostream angefordert</translation>
    </message>
    <message>
        <source>Failed to convert pixel formats</source>
        <translation>Die Pixelformate konnten nicht umgewandelt werden</translation>
    </message>
    <message>
        <source>Failed to encode frame</source>
        <translation>Das Einzelbild konnte nicht kodiert werden</translation>
    </message>
    <message>
        <source>Error receiving packets</source>
        <translation>Fehler beim Empfangen von Paketen</translation>
    </message>
    <message>
        <source>Failed to write video frame</source>
        <translation>Das Videoeinzelbild konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Codec not found</source>
        <translation>Der Codec wurde nicht gefunden</translation>
    </message>
</context>
<context>
    <name>FlipTool</name>
    <message>
        <source>There is no dataset to flip.</source>
        <translation>Es gibt keinen Datensatz zum Spiegeln.</translation>
    </message>
    <message>
        <source>Flipping Data ...</source>
        <translation>Daten werden gespiegelt …</translation>
    </message>
</context>
<context>
    <name>FlipToolWidget</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Flip Axis:</source>
        <translation>Spiegelachse:</translation>
    </message>
    <message>
        <source>World Space Only</source>
        <translation>Nur Welteinbettung</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>GeneralColorDelegate</name>
    <message>
        <source>Choose Color ...</source>
        <translation>Farbe wählen …</translation>
    </message>
</context>
<context>
    <name>ImageLabel</name>
    <message>
        <source>Show Image</source>
        <translation>Bild anzeigen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
</context>
<context>
    <name>ImageListWidget</name>
    <message>
        <source>Add Image</source>
        <translation>Bild hinzufügen</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Bild öffnen</translation>
    </message>
</context>
<context>
    <name>ImageStackImporter</name>
    <message>
        <source>%1 claims %2 x %3 pixels, more than the file can hold.</source>
        <translation>%1 gibt eine Größe von %2 × %3 Pixeln an, mehr als die Datei enthalten kann.</translation>
    </message>
    <message>
        <source>%1 cannot be read as a picture: %2</source>
        <translation>%1 kann nicht als Bild gelesen werden: %2</translation>
    </message>
    <message>
        <source>Not enough memory for %1.</source>
        <translation>Nicht genug Arbeitsspeicher für %1.</translation>
    </message>
    <message>
        <source>Voxel type %1 cannot hold an image stack.</source>
        <translation>Der Voxeltyp %1 kann keinen Bildstapel aufnehmen.</translation>
    </message>
    <message>
        <source>An image stack of %1 x %2 x %3 voxels cannot be built.</source>
        <translation>Ein Bildstapel mit %1 × %2 × %3 Voxeln kann nicht erstellt werden.</translation>
    </message>
    <message>
        <source>The image stack could not be read.</source>
        <translation>Der Bildstapel konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Not enough memory for an image stack of %1 x %2 x %3 voxels.</source>
        <translation>Nicht genug Arbeitsspeicher für einen Bildstapel mit %1 × %2 × %3 Voxeln.</translation>
    </message>
    <message>
        <source>Unable to deserialize import options</source>
        <translation>Die Importoptionen konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Image Stacks</source>
        <translation>Bildstapel</translation>
    </message>
</context>
<context>
    <name>IntensityMeasuringToolResultWidget</name>
    <message>
        <source>Minimum:</source>
        <translation>Minimum:</translation>
    </message>
    <message>
        <source>Maximum:</source>
        <translation>Maximum:</translation>
    </message>
    <message>
        <source>Mean:</source>
        <translation>Mittelwert:</translation>
    </message>
    <message>
        <source>Median:</source>
        <translation>Median:</translation>
    </message>
    <message>
        <source>Standard Dev.:</source>
        <translation>Standardabw.:</translation>
    </message>
    <message>
        <source>Variance:</source>
        <translation>Varianz:</translation>
    </message>
    <message>
        <source>n/a</source>
        <translation>k. A.</translation>
    </message>
</context>
<context>
    <name>IntensityMeasuringToolWidget</name>
    <message>
        <source>Intensity (Dataset)</source>
        <translation>Intensität (Datensatz)</translation>
    </message>
    <message>
        <source>Intensity analysis cannot be done on empty dataset.</source>
        <translation>Die Intensitätsanalyse ist für einen leeren Datensatz nicht möglich.</translation>
    </message>
    <message>
        <source>Intensity (Segmentation)</source>
        <translation>Intensität (Segmentierung)</translation>
    </message>
    <message>
        <source>Intensity analysis cannot be done on empty segmentation.</source>
        <translation>Die Intensitätsanalyse ist für eine leere Segmentierung nicht möglich.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>InteractiveRegionGrowingParameterWidget</name>
    <message>
        <source>Segmentation options</source>
        <translation>Segmentierungsoptionen</translation>
    </message>
    <message>
        <source>Start by placing seed</source>
        <translation>Mit Setzen des Saatpunkts starten</translation>
    </message>
    <message>
        <source>Animated growing</source>
        <translation>Wachstum animieren</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Homogeneity criterion</source>
        <translation>Homogenitätskriterium</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Schwellwert</translation>
    </message>
    <message>
        <source>Value distance</source>
        <translation>Werteabstand</translation>
    </message>
    <message>
        <source>Region Growing History</source>
        <translation>Verlauf des Bereichswachstums</translation>
    </message>
    <message>
        <source>A seed placed while the whole range of values is chosen proposes a range around it: the mean of the 5 x 5 x 5 voxels around the seed, plus and minus three standard deviations. A range you set stays as set.</source>
        <translation>Ein Saatpunkt, der gesetzt wird, während der gesamte Wertebereich gewählt ist, schlägt einen Bereich um sich vor: den Mittelwert der 5 × 5 × 5 Voxel um den Saatpunkt, plus und minus drei Standardabweichungen. Ein von Ihnen eingestellter Bereich bleibt erhalten.</translation>
    </message>
    <message>
        <source>Back by a fifth of the growing</source>
        <translation>Ein Fünftel des Wachstums zurück</translation>
    </message>
    <message>
        <source>Back by ten steps</source>
        <translation>Zehn Schritte zurück</translation>
    </message>
    <message>
        <source>Back by one step</source>
        <translation>Einen Schritt zurück</translation>
    </message>
    <message>
        <source>On by one step</source>
        <translation>Einen Schritt vor</translation>
    </message>
    <message>
        <source>On by ten steps</source>
        <translation>Zehn Schritte vor</translation>
    </message>
    <message>
        <source>On by a fifth of the growing</source>
        <translation>Ein Fünftel des Wachstums vor</translation>
    </message>
    <message>
        <source>Visualization</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>Wave</source>
        <translation>Welle</translation>
    </message>
    <message>
        <source>Component</source>
        <translation>Komponente</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
</context>
<context>
    <name>InteractiveRegionGrowingTool</name>
    <message>
        <source>The volume is too large for interactive region growing on this computer.</source>
        <translation>Das Volumen ist für interaktives Bereichswachstum auf diesem Computer zu groß.</translation>
    </message>
</context>
<context>
    <name>IntraSliceDistanceTool</name>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>not available</source>
        <translation>nicht verfügbar</translation>
    </message>
    <message>
        <source>Distance (%1) (current):</source>
        <translation>Abstand (%1):</translation>
    </message>
    <message>
        <source>Distance (%1) (minimal):</source>
        <translation>Abstand (%1) (min.):</translation>
    </message>
    <message>
        <source>Distance (%1) (maximum):</source>
        <translation>Abstand (%1) (max.):</translation>
    </message>
</context>
<context>
    <name>IntraSliceDistanceToolWidget</name>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Distance (current)</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Distance (minimal)</source>
        <translation>Abstand (min.)</translation>
    </message>
    <message>
        <source>Distance (maximum)</source>
        <translation>Abstand (max.)</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Messpunkt</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Segmentierung</translation>
    </message>
    <message>
        <source>Mesh</source>
        <translation>3D-Modell</translation>
    </message>
    <message>
        <source>Analyse Section</source>
        <translation>Schnittanalyse</translation>
    </message>
    <message>
        <source>Plane:</source>
        <translation>Ebene:</translation>
    </message>
    <message>
        <source>XY</source>
        <translation>XY</translation>
    </message>
    <message>
        <source>XZ</source>
        <translation>XZ</translation>
    </message>
    <message>
        <source>YZ</source>
        <translation>YZ</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Slice (current distance):</source>
        <translation>Schicht:</translation>
    </message>
    <message>
        <source>Slice (minimal distance):</source>
        <translation>Schicht (min. Abstand):</translation>
    </message>
    <message>
        <source>Slice (maximum distance):</source>
        <translation>Schicht (max. Abstand):</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Distance (XY) (current):</source>
        <translation>Abstand (XY):</translation>
    </message>
    <message>
        <source>Distance (XY) (minimal):</source>
        <translation>Abstand (XY) (min.):</translation>
    </message>
    <message>
        <source>Distance (XY) (maximum):</source>
        <translation>Abstand (XY) (max.):</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>not available</source>
        <translation>nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>InvertTool</name>
    <message>
        <source>Only datasets of integer or real voxel values can be inverted.</source>
        <translation>Nur Datensätze mit ganzzahligen oder reellen Voxelwerten können invertiert werden.</translation>
    </message>
    <message>
        <source>Inverting dataset ...</source>
        <translation>Datensatz wird invertiert …</translation>
    </message>
    <message>
        <source>No task manager is available.</source>
        <translation>Es ist keine Aufgabenverwaltung verfügbar.</translation>
    </message>
    <message>
        <source>Inverting was cancelled; the dataset is unchanged.</source>
        <translation>Das Invertieren wurde abgebrochen; der Datensatz ist unverändert.</translation>
    </message>
</context>
<context>
    <name>InvertToolWidget</name>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>KRVStandardColorDelegate</name>
    <message>
        <source>Choose Color...</source>
        <translation>Farbe wählen …</translation>
    </message>
</context>
<context>
    <name>KRVStandardTreeWrapper</name>
    <message>
        <source>Do you want to remove all entries?</source>
        <translation>Möchten Sie alle Einträge entfernen?</translation>
    </message>
    <message>
        <source>Clear all entries</source>
        <translation>Alle Einträge entfernen</translation>
    </message>
    <message>
        <source>Do you want to delete the selected entry?</source>
        <translation>Möchten Sie den ausgewählten Eintrag löschen?</translation>
    </message>
    <message>
        <source>Delete selected entry</source>
        <translation>Ausgewählten Eintrag löschen</translation>
    </message>
</context>
<context>
    <name>KRV_Resource</name>
    <message>
        <source>Cannot save '%1': no file name given</source>
        <translation>„%1“ kann nicht gespeichert werden: kein Dateiname angegeben</translation>
    </message>
    <message>
        <source>Cannot save '%1' to %2: no data</source>
        <translation>„%1“ kann nicht unter %2 gespeichert werden: keine Daten</translation>
    </message>
    <message>
        <source>Cannot save '%1' to %2: null stream</source>
        <translation>„%1“ kann nicht unter %2 gespeichert werden: Der Datenstrom ist null</translation>
    </message>
    <message>
        <source>Cannot save '%1' to %2: no stream implementation</source>
        <translation>„%1“ kann nicht unter %2 gespeichert werden: keine Implementierung für Datenströme</translation>
    </message>
    <message>
        <source>Cannot save '%1' to %2: Unsupported file format '%3'</source>
        <translation>„%1“ kann nicht unter %2 gespeichert werden: Nicht unterstütztes Dateiformat „%3“</translation>
    </message>
    <message>
        <source>Successfully saved %1</source>
        <translation>%1 wurde erfolgreich gespeichert</translation>
    </message>
    <message>
        <source>Failed to save %1</source>
        <translation>%1 konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Failed to write DCM file to stream.</source>
        <translation>Die DCM-Datei konnte nicht in den Datenstrom geschrieben werden.</translation>
    </message>
    <message>
        <source>The save of %1 was cancelled</source>
        <translation>Das Speichern von %1 wurde abgebrochen</translation>
    </message>
    <message>
        <source>  -- WARNING: %1 of %2 is not a usable length, %3 used instead</source>
        <translation>  -- WARNUNG: %1 mit dem Wert %2 ist keine brauchbare Länge; stattdessen wird %3 verwendet</translation>
    </message>
    <message>
        <source>  -- WARNING: Image Position (Patient) is not a finite position, (0, 0, 0) used instead</source>
        <translation>  -- WARNUNG: Image Position (Patient) ist keine endliche Position; stattdessen wird (0, 0, 0) verwendet</translation>
    </message>
    <message>
        <source>  -- WARNING: Image Orientation (Patient) does not span a plane, axial orientation used instead</source>
        <translation>  -- WARNUNG: Image Orientation (Patient) spannt keine Ebene auf; stattdessen wird die axiale Ausrichtung verwendet</translation>
    </message>
    <message>
        <source>-- FAILED: not enough memory</source>
        <translation>-- FEHLER: nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>-- FAILED: %1</source>
        <translation>-- FEHLER: %1</translation>
    </message>
    <message>
        <source>Loading DICOM image data from %1</source>
        <translation>DICOM-Bilddaten werden aus %1 geladen</translation>
    </message>
    <message>
        <source>-- FAILED to read DICOM data from file</source>
        <translation>-- FEHLER: DICOM-Daten konnten nicht aus der Datei gelesen werden</translation>
    </message>
    <message>
        <source>-- DCMTK message: %1</source>
        <translation>-- DCMTK-Meldung: %1</translation>
    </message>
    <message>
        <source>Loading DICOM streamed...</source>
        <translation>DICOM wird als Datenstrom geladen …</translation>
    </message>
    <message>
        <source>-- failed to copy DCM stream</source>
        <translation>-- DCM-Datenstrom konnte nicht kopiert werden</translation>
    </message>
    <message>
        <source>-- not a valid DICOM file</source>
        <translation>-- keine gültige DICOM-Datei</translation>
    </message>
    <message>
        <source>-- failed to read DCM file stream</source>
        <translation>-- DCM-Dateistrom konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>-- an element is longer than the data that follows it</source>
        <translation>-- ein Element ist länger als die darauf folgenden Daten</translation>
    </message>
    <message>
        <source>-- failed to create DcmInputBufferStream</source>
        <translation>-- DcmInputBufferStream konnte nicht erzeugt werden</translation>
    </message>
    <message>
        <source>-- FAILED: the compressed pixel data cannot hold the image its attributes describe</source>
        <translation>-- FEHLER: Die komprimierten Pixeldaten können das von ihren Attributen beschriebene Bild nicht enthalten</translation>
    </message>
    <message>
        <source>-- encoding: %1</source>
        <translation>-- Kodierung: %1</translation>
    </message>
    <message>
        <source>-- unsupported encoding: %1</source>
        <translation>-- nicht unterstützte Kodierung: %1</translation>
    </message>
    <message>
        <source>-- FAILED to decode JPEG 2000 image data</source>
        <translation>-- FEHLER: JPEG-2000-Bilddaten konnten nicht dekodiert werden</translation>
    </message>
    <message>
        <source>-- FAILED to decode RLELossless image data</source>
        <translation>-- FEHLER: RLE-Lossless-Bilddaten konnten nicht dekodiert werden</translation>
    </message>
    <message>
        <source>-- FAILED to decode JPEG image data</source>
        <translation>-- FEHLER: JPEG-Bilddaten konnten nicht dekodiert werden</translation>
    </message>
    <message>
        <source>-- FAILED</source>
        <translation>-- FEHLER</translation>
    </message>
    <message>
        <source>-- OK</source>
        <translation>-- OK</translation>
    </message>
    <message>
        <source>Cannot handle compressed (or: JPEG encoded) DICOM images</source>
        <translation>Komprimierte (bzw. JPEG-kodierte) DICOM-Bilder können nicht verarbeitet werden</translation>
    </message>
    <message>
        <source>-- Successfully loaded DICOM image: %1 x %2 pixel of depth %3 (%4), %5, %6</source>
        <translation>-- DICOM-Bild erfolgreich geladen: %1 × %2 Pixel, Bittiefe %3 (%4), %5, %6</translation>
    </message>
    <message>
        <source>signed</source>
        <translation>vorzeichenbehaftet</translation>
    </message>
    <message>
        <source>unsigned</source>
        <translation>vorzeichenlos</translation>
    </message>
    <message>
        <source>  -- Data containing color is not supported. </source>
        <translation>  -- Farbige Daten werden nicht unterstützt. </translation>
    </message>
    <message>
        <source>  -- Unsupported pixel format: SamplesPerPixel (0x0028, 0x0002) is %1, should be 1</source>
        <translation>  -- Nicht unterstütztes Pixelformat: SamplesPerPixel (0x0028, 0x0002) ist %1, erwartet wird 1</translation>
    </message>
    <message>
        <source> -- Temporal data is not supported.</source>
        <translation> -- Zeitabhängige Daten werden nicht unterstützt.</translation>
    </message>
    <message>
        <source>  -- Unsupported pixel format: HighBit (0x0028, 0x0102) is %1, should be %2</source>
        <translation>  -- Nicht unterstütztes Pixelformat: HighBit (0x0028, 0x0102) ist %1, erwartet wird %2</translation>
    </message>
    <message>
        <source>-- Unsupported pixel representation (%1, %2)</source>
        <translation>-- Nicht unterstützte Pixeldarstellung (%1, %2)</translation>
    </message>
    <message>
        <source>  -- Unsupported pixel format: BitsStored (0x0028, 0x0101) is %1, more than BitsAllocated %2</source>
        <translation>  -- Nicht unterstütztes Pixelformat: BitsStored (0x0028, 0x0101) ist %1, mehr als BitsAllocated %2</translation>
    </message>
    <message>
        <source>  -- Unsupported pixel format: image of %1 x %2 pixels</source>
        <translation>  -- Nicht unterstütztes Pixelformat: Bild mit %1 × %2 Pixeln</translation>
    </message>
    <message>
        <source>  -- Pixel data too short: %1 bytes for %2 frames of %3 x %4 pixels</source>
        <translation>  -- Pixeldaten zu kurz: %1 Byte für %2 Frames mit %3 × %4 Pixeln</translation>
    </message>
    <message>
        <source>  -- Not enough memory for %1 x %2 x %3 voxels</source>
        <translation>  -- Nicht genügend Arbeitsspeicher für %1 × %2 × %3 Voxel</translation>
    </message>
    <message>
        <source>The dataset of %1 x %2 x %3 voxels is too large for DICOM export.</source>
        <translation>Der Datensatz mit %1 × %2 × %3 Voxeln ist zu groß für den DICOM-Export.</translation>
    </message>
    <message>
        <source>Invalid SC type %1 for DICOM export.</source>
        <translation>Ungültiger SC-Typ %1 für den DICOM-Export.</translation>
    </message>
    <message>
        <source>Datatype (%1) is not supported by DICOM.</source>
        <translation>Der Datentyp (%1) wird von DICOM nicht unterstützt.</translation>
    </message>
    <message>
        <source>Slice %1 is outside the dataset.</source>
        <translation>Die Schicht %1 liegt außerhalb des Datensatzes.</translation>
    </message>
    <message>
        <source>Failed to write the pixel data.</source>
        <translation>Die Pixeldaten konnten nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Invalid datatype for DICOM export!</source>
        <translation>Ungültiger Datentyp für den DICOM-Export!</translation>
    </message>
    <message>
        <source>Error (%1) writing DICOM to file '%2'.</source>
        <translation>Fehler (%1) beim Schreiben der DICOM-Datei „%2“.</translation>
    </message>
    <message>
        <source>  -- Enhanced DICOM: spacing, placement and rescale read from the functional groups</source>
        <translation>  -- Enhanced DICOM: Abstände, Lage und Reskalierung aus den Functional Groups gelesen</translation>
    </message>
    <message>
        <source>  -- WARNING: %1 differs between the frames of the Enhanced DICOM object, the first frame's is used</source>
        <translation>  -- WARNUNG: %1 unterscheidet sich zwischen den Frames des Enhanced-DICOM-Objekts; der Wert des ersten Frames wird verwendet</translation>
    </message>
    <message>
        <source>  -- WARNING: frame %1 of the Enhanced DICOM object has no position, the frames are placed by the slice spacing</source>
        <translation>  -- WARNUNG: Frame %1 des Enhanced-DICOM-Objekts hat keine Position; die Frames werden nach dem Schichtabstand angeordnet</translation>
    </message>
    <message>
        <source>  -- WARNING: the frames of the Enhanced DICOM object are not evenly spaced along the slice normal (steps from %1 to %2 mm), they are placed %3 mm apart</source>
        <translation>  -- WARNUNG: die Frames des Enhanced-DICOM-Objekts liegen nicht in gleichen Abständen entlang der Schichtnormalen (Schritte von %1 bis %2 mm); sie werden im Abstand von %3 mm angeordnet</translation>
    </message>
</context>
<context>
    <name>KRV_ResourceImage</name>
    <message>
        <source>Loading from %1: not enough memory, load FAILED</source>
        <translation>Laden aus %1: nicht genügend Speicher, Laden FEHLGESCHLAGEN</translation>
    </message>
    <message>
        <source>Loading from %1: %2, load FAILED</source>
        <translation>Laden aus %1: %2, Laden FEHLGESCHLAGEN</translation>
    </message>
    <message>
        <source>Loading from %1: Unsupported file format %2, load FAILED</source>
        <translation>Laden aus %1: nicht unterstütztes Dateiformat %2, Laden FEHLGESCHLAGEN</translation>
    </message>
    <message>
        <source>Loading from %1: Applying the modality LUT failed, Dataset not rescaled, loading INCOMPLETE</source>
        <translation>Laden aus %1: Anwenden der Modalitäts-LUT fehlgeschlagen, Datensatz nicht umskaliert, Laden UNVOLLSTÄNDIG</translation>
    </message>
    <message>
        <source>Converted the dataset, applied modality LUT</source>
        <translation>Datensatz umgewandelt, Modalitäts-LUT angewendet</translation>
    </message>
    <message>
        <source>The load was cancelled.</source>
        <translation>Das Laden wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Loading from %1: Null Streams, load FAILED</source>
        <translation>Laden aus %1: keine Datenströme, Laden FEHLGESCHLAGEN</translation>
    </message>
    <message>
        <source>image</source>
        <comment>Single word describing this resource typ.</comment>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Unsupported file format '%1'</source>
        <translation>Nicht unterstütztes Dateiformat „%1“</translation>
    </message>
    <message>
        <source>Pictures cannot be written as %1</source>
        <translation>Bilder können nicht als %1 geschrieben werden</translation>
    </message>
    <message>
        <source>Can not write to files '%1', '%2': error code %3</source>
        <translation>In die Dateien „%1“, „%2“ kann nicht geschrieben werden: Fehlercode %3</translation>
    </message>
    <message>
        <source>Unknown error writing files '%1', '%2'</source>
        <translation>Unbekannter Fehler beim Schreiben der Dateien „%1“, „%2“</translation>
    </message>
    <message>
        <source>The stored values of the dataset could not be restored.</source>
        <translation>Die gespeicherten Werte des Datensatzes konnten nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Successfully saved %1</source>
        <translation>%1 erfolgreich gespeichert</translation>
    </message>
    <message>
        <source>Failed to save %1</source>
        <translation>%1 konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Conversion error while saving %1</source>
        <translation>Konvertierungsfehler beim Speichern von %1</translation>
    </message>
    <message>
        <source>Error code %1</source>
        <translation>Fehlercode %1</translation>
    </message>
</context>
<context>
    <name>KRV_ResourceManager</name>
    <message>
        <source>Resource Load Error</source>
        <translation>Fehler beim Laden</translation>
    </message>
    <message>
        <source>Could not read file "%1".</source>
        <translation>Die Datei „%1“ konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The name is not a plain file name inside the project's data folder.</source>
        <translation>Der Name ist kein einfacher Dateiname im Datenordner des Projekts.</translation>
    </message>
    <message>
        <source>Opening Project ...</source>
        <translation>Projekt wird geöffnet …</translation>
    </message>
    <message>
        <source>%1 and one more file</source>
        <translation>%1 und eine weitere Datei</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more files</source>
        <translation>
            <numerusform>%1 und %n weitere Datei</numerusform>
            <numerusform>%1 und %n weitere Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>Resource Load Incomplete</source>
        <translation>Unvollständig geladen</translation>
    </message>
    <message>
        <source>The data loaded from "%1" is incomplete or damaged. Do you want to use it anyway?</source>
        <translation>Die aus „%1“ geladenen Daten sind unvollständig oder beschädigt. Möchten Sie sie trotzdem verwenden?</translation>
    </message>
</context>
<context>
    <name>KRV_ResourceMask</name>
    <message>
        <source>Invalid full volume size</source>
        <translation>Ungültige Größe des Gesamtvolumens</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>mask</source>
        <comment>Single word describing this resource typ.</comment>
        <translation>Maske</translation>
    </message>
</context>
<context>
    <name>KRV_ResourceMesh</name>
    <message>
        <source>The 3D model's world matrix cannot place it; %1 was not written.</source>
        <translation>Das 3D-Modell kann mit seiner Weltmatrix nicht platziert werden; %1 wurde nicht geschrieben.</translation>
    </message>
    <message>
        <source>Unsupported file format "%1"</source>
        <translation>Nicht unterstütztes Dateiformat „%1“</translation>
    </message>
    <message>
        <source>Point %1 of the mesh lies at %2, %3, %4: a coordinate that is not a finite number</source>
        <translation>Punkt %1 des Netzes liegt bei %2, %3, %4: Eine Koordinate ist keine endliche Zahl</translation>
    </message>
    <message>
        <source>Cannot read the mesh %1: %2</source>
        <translation>Das Netz %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Cannot read the mesh %1: a cell names a point that does not exist, or fewer points than its kind needs</source>
        <translation>Das Netz %1 kann nicht gelesen werden: Eine Zelle verweist auf einen Punkt, der nicht existiert, oder auf weniger Punkte, als ihre Art braucht</translation>
    </message>
    <message>
        <source>KRV_ResourceMesh: Unknown file extension "%1", don't know how to load from stream</source>
        <translation>KRV_ResourceMesh: Unbekannte Dateiendung „%1“, das Laden aus einem Datenstrom ist nicht möglich</translation>
    </message>
    <message>
        <source>Cannot save %1 to stream %2: error while copying data</source>
        <translation>%1 kann nicht in den Datenstrom %2 gespeichert werden: Fehler beim Kopieren der Daten</translation>
    </message>
    <message>
        <source>mesh</source>
        <comment>Single word describing this resource typ.</comment>
        <translation>Netz</translation>
    </message>
</context>
<context>
    <name>KRV_ResourcePicture</name>
    <message>
        <source>picture</source>
        <comment>Single word describing this resource typ.</comment>
        <translation>Bild</translation>
    </message>
</context>
<context>
    <name>KRV_ResourceTexture</name>
    <message>
        <source>texture</source>
        <comment>Single word describing this resource typ.</comment>
        <translation>Textur</translation>
    </message>
</context>
<context>
    <name>KRV_ResourceThumbnail</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>The picture cannot be encoded as %1</source>
        <translation>Das Bild kann nicht als %1 kodiert werden</translation>
    </message>
    <message>
        <source>thumb</source>
        <comment>Single word describing this resource typ.</comment>
        <translation>Vorschaubild</translation>
    </message>
</context>
<context>
    <name>KretzfileImporter</name>
    <message>
        <source>The voxel size in the Kretzfile (%1 mm) is not a positive finite number. Setting voxel size to 1 mm.</source>
        <translation>Die Voxelgröße in der Kretzfile-Datei (%1 mm) ist keine positive endliche Zahl. Die Voxelgröße wird auf 1 mm gesetzt.</translation>
    </message>
</context>
<context>
    <name>MCRHelperResourceExtractor</name>
    <message>
        <source>Found duplicate structure (%1) in project file.</source>
        <translation>Doppelte Struktur (%1) in der Projektdatei gefunden.</translation>
    </message>
    <message>
        <source>Found duplicate filename (%1) in project file.</source>
        <translation>Doppelter Dateiname (%1) in der Projektdatei gefunden.</translation>
    </message>
</context>
<context>
    <name>MainWindowProject</name>
    <message>
        <source>Project saved as %1</source>
        <translation>Projekt als %1 gespeichert</translation>
    </message>
    <message>
        <source>Project exported as %1</source>
        <translation>Projekt als %1 exportiert</translation>
    </message>
    <message>
        <source>the project is still opening. Please try again once it has opened.</source>
        <translation>das Projekt wird noch geöffnet. Bitte versuchen Sie es erneut, sobald es geöffnet ist.</translation>
    </message>
    <message>
        <source>no project is open.</source>
        <translation>es ist kein Projekt geöffnet.</translation>
    </message>
    <message>
        <source>another save is still running. Please try again once it has ended.</source>
        <translation>eine andere Speicherung läuft noch. Bitte versuchen Sie es erneut, sobald sie beendet ist.</translation>
    </message>
    <message>
        <source>the window is busy with other work (an open tool or a running task). Close the tool or wait until the work has ended, then try again.</source>
        <translation>das Fenster ist mit anderer Arbeit beschäftigt (ein geöffnetes Werkzeug oder eine laufende Aufgabe). Schließen Sie das Werkzeug oder warten Sie, bis die Arbeit beendet ist, und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>The project was not exported: %1</source>
        <translation>Das Projekt wurde nicht exportiert: %1</translation>
    </message>
    <message>
        <source>The project was not saved: %1</source>
        <translation>Das Projekt wurde nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>Creating Project Backup ...</source>
        <translation>Projektsicherung wird erstellt …</translation>
    </message>
    <message>
        <source>Save Project ...</source>
        <translation>Projekt wird gespeichert …</translation>
    </message>
    <message>
        <source>opening project</source>
        <translation>Projekt wird geöffnet</translation>
    </message>
    <message>
        <source>Opening Project ...</source>
        <translation>Projekt wird geöffnet …</translation>
    </message>
    <message>
        <source>Please wait until the project has been saved.</source>
        <translation>Bitte warten Sie, bis das Projekt gespeichert wurde.</translation>
    </message>
</context>
<context>
    <name>MainWindowTools</name>
    <message>
        <source>A tool result holds no material.</source>
        <translation>Ein Werkzeugergebnis enthält kein Material.</translation>
    </message>
    <message>
        <source>A tool result holds no dataset.</source>
        <translation>Ein Werkzeugergebnis enthält keinen Datensatz.</translation>
    </message>
    <message>
        <source>A tool result holds no change of the project.</source>
        <translation>Ein Werkzeugergebnis enthält keine Änderung des Projekts.</translation>
    </message>
    <message>
        <source>Tool Result</source>
        <translation>Werkzeugergebnis</translation>
    </message>
    <message>
        <source>The project could not be prepared for this change; it was left as it is.</source>
        <translation>Das Projekt konnte für diese Änderung nicht vorbereitet werden; es bleibt unverändert.</translation>
    </message>
</context>
<context>
    <name>ManualAreaMeasurementToolViewBase</name>
    <message>
        <source> mm²</source>
        <translation> mm²</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>Polygon</source>
        <translation>Polygon</translation>
    </message>
</context>
<context>
    <name>MaskExporter</name>
    <message>
        <source>Export DICOM</source>
        <translation>DICOM exportieren</translation>
    </message>
    <message>
        <source> to DICOM ...</source>
        <translation> als DICOM …</translation>
    </message>
    <message>
        <source>Export VTK Image Data</source>
        <translation>VTK-Bilddaten exportieren</translation>
    </message>
    <message>
        <source> to VTI ...</source>
        <translation> als VTI …</translation>
    </message>
    <message>
        <source>Export MetaIO / RAW</source>
        <translation>MetaIO / RAW exportieren</translation>
    </message>
    <message>
        <source> to MetaIO / RAW ...</source>
        <translation> als MetaIO / RAW …</translation>
    </message>
    <message>
        <source>Export BMP Image Stack</source>
        <translation>BMP-Bildstapel exportieren</translation>
    </message>
    <message>
        <source> to Bitmap ...</source>
        <translation> als Bitmap …</translation>
    </message>
    <message>
        <source>Export TIF Image Stack</source>
        <translation>TIF-Bildstapel exportieren</translation>
    </message>
    <message>
        <source> to Tagged Image File ...</source>
        <translation> als Tagged Image File …</translation>
    </message>
    <message>
        <source>Export PNG Image Stack</source>
        <translation>PNG-Bildstapel exportieren</translation>
    </message>
    <message>
        <source> to Portable Network Graphic ...</source>
        <translation> als Portable Network Graphic …</translation>
    </message>
    <message>
        <source>Export JPG Image Stack</source>
        <translation>JPG-Bildstapel exportieren</translation>
    </message>
    <message>
        <source> to Joint Photographic ...</source>
        <translation> als Joint Photographic …</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Data Loss</source>
        <translation>Datenverlust</translation>
    </message>
    <message>
        <source>Saving in this format may result in loss of data.</source>
        <translation>Das Speichern in diesem Format kann zu Datenverlust führen.</translation>
    </message>
    <message>
        <source>The file format VTI does not support rotated datasets. The rotation information will not be saved.</source>
        <translation>Das Dateiformat VTI unterstützt keine gedrehten Datensätze. Die Drehung wird nicht gespeichert.</translation>
    </message>
    <message>
        <source>It is not possible to export an empty segmentation.</source>
        <translation>Eine leere Segmentierung kann nicht exportiert werden.</translation>
    </message>
    <message>
        <source>Some of the segmentations are empty and will not be exported.</source>
        <translation>Einige der Segmentierungen sind leer und werden nicht exportiert.</translation>
    </message>
    <message>
        <source>Export Segmentations</source>
        <translation>Segmentierungen exportieren</translation>
    </message>
    <message>
        <source>Exporting Segmentations</source>
        <translation>Export der Segmentierungen</translation>
    </message>
</context>
<context>
    <name>MaskPropertiesDialog</name>
    <message>
        <source>Intensity Range</source>
        <translation>Intensitätsbereich</translation>
    </message>
    <message>
        <source>Full Segmentation Range</source>
        <translation>Gesamter Segmentierungsbereich</translation>
    </message>
    <message>
        <source>Optimum Segmentation Range</source>
        <translation>Optimaler Segmentierungsbereich</translation>
    </message>
    <message>
        <source>Volume Clipping: </source>
        <translation>Volumen beschneiden: </translation>
    </message>
    <message>
        <source>Delete Material</source>
        <translation>Material löschen</translation>
    </message>
    <message>
        <source>Create Material</source>
        <translation>Material erstellen</translation>
    </message>
    <message>
        <source>Segmentation: </source>
        <translation>Segmentierung: </translation>
    </message>
</context>
<context>
    <name>MaskingTool</name>
    <message>
        <source>No dataset is loaded.</source>
        <translation>Es ist kein Datensatz geladen.</translation>
    </message>
    <message>
        <source>Only datasets of integer or real voxel values can be masked.</source>
        <translation>Nur Datensätze mit ganzzahligen oder reellen Voxelwerten können maskiert werden.</translation>
    </message>
    <message>
        <source>The mask is not ready yet.</source>
        <translation>Die Maske ist noch nicht bereit.</translation>
    </message>
    <message>
        <source>Masking was cancelled; the dataset is unchanged.</source>
        <translation>Das Maskieren wurde abgebrochen; der Datensatz ist unverändert.</translation>
    </message>
</context>
<context>
    <name>MaskingToolWidget</name>
    <message>
        <source>Set mask dataset</source>
        <translation>Datensatz</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Mask:</source>
        <translation>Maske:</translation>
    </message>
    <message>
        <source>Value:</source>
        <translation>Wert:</translation>
    </message>
    <message>
        <source>invert mask</source>
        <translation>Maske invertieren</translation>
    </message>
    <message>
        <source>Replace mask by value</source>
        <translation>Maske durch Wert ersetzen</translation>
    </message>
    <message>
        <source>Add value to dataset</source>
        <translation>Wert zum Datensatz addieren</translation>
    </message>
</context>
<context>
    <name>Material</name>
    <message>
        <source>New Material</source>
        <translation>Neues Material</translation>
    </message>
</context>
<context>
    <name>MaterialConversion</name>
    <message>
        <source>Computing threshold...</source>
        <translation>Segmentierung wird erstellt …</translation>
    </message>
</context>
<context>
    <name>MaterialItemView</name>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Convert to Segmentation ...</source>
        <translation>In Segmentierung umwandeln …</translation>
    </message>
    <message>
        <source>Properties ...</source>
        <translation>Eigenschaften …</translation>
    </message>
    <message>
        <source>Materials Collection ...</source>
        <translation>Materialsammlung …</translation>
    </message>
    <message>
        <source>Add Material to General Presets</source>
        <translation>Material zu allgemeinen Vorlagen hinzufügen</translation>
    </message>
    <message>
        <source>Add Material to Modality Presets</source>
        <translation>Material zu Modalitätsvorlagen hinzufügen</translation>
    </message>
    <message>
        <source>Clear Materials List</source>
        <translation>Materialliste leeren</translation>
    </message>
    <message>
        <source>Do you want to delete all materials?</source>
        <translation>Möchten Sie alle Materialien löschen?</translation>
    </message>
    <message>
        <source>Do you want to delete the selected material?</source>
        <translation>Möchten Sie das ausgewählte Material löschen?</translation>
    </message>
</context>
<context>
    <name>MaterialItemsModel</name>
    <message>
        <source>Visibility</source>
        <translation>Sichtbarkeit</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
</context>
<context>
    <name>MaterialPropertiesDialog</name>
    <message>
        <source>Material: </source>
        <translation>Material: </translation>
    </message>
</context>
<context>
    <name>MaterialsAssistant</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>No Modality</source>
        <translation>Keine Modalität</translation>
    </message>
    <message>
        <source>Materials Collection</source>
        <translation>Materialsammlung</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
</context>
<context>
    <name>MaterialsAssistantTab</name>
    <message>
        <source>Remove from Collection</source>
        <translation>Aus Sammlung entfernen</translation>
    </message>
    <message>
        <source>Restore Missing Default Materials</source>
        <translation>Fehlende Standardmaterialien wiederherstellen</translation>
    </message>
    <message>
        <source>Remove Material</source>
        <translation>Material entfernen</translation>
    </message>
    <message>
        <source>Remove Materials</source>
        <translation>Materialien entfernen</translation>
    </message>
    <message>
        <source>Do you want to delete the selected material?</source>
        <translation>Möchten Sie das ausgewählte Material löschen?</translation>
    </message>
    <message>
        <source>Do you want to delete the selected materials?</source>
        <translation>Möchten Sie die ausgewählten Materialien löschen?</translation>
    </message>
</context>
<context>
    <name>MaterialsCollection</name>
    <message>
        <source>Full Dataset</source>
        <translation>Gesamter Datensatz</translation>
    </message>
    <message>
        <source>Bones</source>
        <translation>Knochen</translation>
    </message>
    <message>
        <source>Skin</source>
        <translation>Haut</translation>
    </message>
    <message>
        <source>Vessels</source>
        <translation>Gefäße</translation>
    </message>
    <message>
        <source>Soft Tissue</source>
        <translation>Weichgewebe</translation>
    </message>
    <message>
        <source>Fat</source>
        <translation>Fett</translation>
    </message>
    <message>
        <source>Solid Tissue</source>
        <translation>Festes Gewebe</translation>
    </message>
    <message>
        <source>Grayvalues</source>
        <translation>Grauwerte</translation>
    </message>
    <message>
        <source>Cold Colors</source>
        <translation>Kalte Farben</translation>
    </message>
    <message>
        <source>Rainbow Colors</source>
        <translation>Regenbogenfarben</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Gesamt</translation>
    </message>
</context>
<context>
    <name>MaterialsController</name>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
</context>
<context>
    <name>MeshAdjustSizeToolWidget</name>
    <message>
        <source>Adjust Size</source>
        <translation>Größe anpassen</translation>
    </message>
    <message>
        <source>Count of cells:</source>
        <translation>Anzahl der Zellen:</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>MeshDeformToolWidget</name>
    <message>
        <source>Deform</source>
        <translation>Verformen</translation>
    </message>
    <message>
        <source>Deformation Radius:</source>
        <translation>Verformungsradius:</translation>
    </message>
    <message>
        <source>Smoothing Degree:</source>
        <translation>Glättungsgrad:</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>MeshExporter</name>
    <message>
        <source>Export STL Model</source>
        <translation>STL-Modell exportieren</translation>
    </message>
    <message>
        <source> to STL ...</source>
        <translation> als STL …</translation>
    </message>
    <message>
        <source>Export VTK PolyData</source>
        <translation>VTK-PolyData exportieren</translation>
    </message>
    <message>
        <source> to VTK PolyData ...</source>
        <translation> als VTK-PolyData …</translation>
    </message>
    <message>
        <source>Export Wavefront OBJ Model</source>
        <translation>Wavefront-OBJ-Modell exportieren</translation>
    </message>
    <message>
        <source> to Wavefront OBJ ...</source>
        <translation> als Wavefront-OBJ …</translation>
    </message>
    <message>
        <source>Export PLY</source>
        <translation>PLY exportieren</translation>
    </message>
    <message>
        <source> to PLY...</source>
        <translation> als PLY …</translation>
    </message>
    <message>
        <source>Export VRML Model</source>
        <translation>VRML-Modell exportieren</translation>
    </message>
    <message>
        <source> to VRML ...</source>
        <translation> als VRML …</translation>
    </message>
    <message>
        <source>Export STEP</source>
        <translation>STEP exportieren</translation>
    </message>
    <message>
        <source> to STEP ...</source>
        <translation> als STEP …</translation>
    </message>
    <message>
        <source>Export IGES CAD Model</source>
        <translation>IGES-CAD-Modell exportieren</translation>
    </message>
    <message>
        <source> to IGES ...</source>
        <translation> als IGES …</translation>
    </message>
    <message>
        <source>Export OpenInventor Model</source>
        <translation>OpenInventor-Modell exportieren</translation>
    </message>
    <message>
        <source> to OpenInventor 2.0 ...</source>
        <translation> als OpenInventor 2.0 …</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Export 3D Models</source>
        <translation>3D-Modelle exportieren</translation>
    </message>
    <message>
        <source>Exporting 3D Models</source>
        <translation>Export der 3D-Modelle</translation>
    </message>
</context>
<context>
    <name>MeshGenerationDialog</name>
    <message>
        <source>Mesh Generation</source>
        <translation>3D-Modell-Erzeugung</translation>
    </message>
    <message>
        <source>(%1 KB)</source>
        <translation>(%1 KB)</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>ca. </source>
        <translation>ca. </translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Stufe</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erzeugen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Generate Preview</source>
        <translation>Vorschau erzeugen</translation>
    </message>
    <message>
        <source>Computing Size ...</source>
        <translation>Größe wird berechnet …</translation>
    </message>
    <message>
        <source>Estimated model size:</source>
        <translation>Geschätzte Modellgröße:</translation>
    </message>
    <message>
        <source>triangles</source>
        <translation>Dreiecke</translation>
    </message>
    <message>
        <source>Threshold Based Optimization</source>
        <translation>Schwellwertbasierte Optimierung</translation>
    </message>
    <message>
        <source>Reduce Slice Thickness Effects</source>
        <translation>Schichtdickeneffekte reduzieren</translation>
    </message>
    <message>
        <source>Adjust Model Size</source>
        <translation>Modellgröße anpassen</translation>
    </message>
    <message>
        <source>Number of Triangles:</source>
        <translation>Anzahl Dreiecke:</translation>
    </message>
    <message>
        <source>Model Smoothing</source>
        <translation>Modellglättung</translation>
    </message>
    <message>
        <source>Level:</source>
        <translation>Stärke:</translation>
    </message>
    <message>
        <source>easy</source>
        <translation>schwach</translation>
    </message>
    <message>
        <source>heavy</source>
        <translation>stark</translation>
    </message>
    <message>
        <source>Smooth Non-Threshold Borders</source>
        <translation>Ränder ohne Schwellwert glätten</translation>
    </message>
    <message>
        <source>Smoothing factor per iteration</source>
        <translation>Glättungsfaktor pro Iteration</translation>
    </message>
    <message>
        <source>Smoothing Iteration Count</source>
        <translation>Anzahl Glättungsiterationen</translation>
    </message>
    <message>
        <source>Reduce to</source>
        <translation>Reduzieren auf</translation>
    </message>
    <message>
        <source>Reduce detail and number of triangles to decrease model size.</source>
        <translation>Details und Anzahl der Dreiecke reduzieren, um die Modellgröße zu verringern.</translation>
    </message>
    <message>
        <source>Expand to</source>
        <translation>Verfeinern auf</translation>
    </message>
    <message>
        <source>Increase number of triangles.</source>
        <translation>Anzahl der Dreiecke erhöhen.</translation>
    </message>
    <message>
        <source>relative number of triangles</source>
        <translation>relative Anzahl Dreiecke</translation>
    </message>
    <message>
        <source>Relative number of triangles to achieve by reduction.</source>
        <translation>Relative Anzahl der Dreiecke, die durch die Reduktion erreicht werden soll.</translation>
    </message>
    <message>
        <source>absolute number of triangles</source>
        <translation>absolute Anzahl Dreiecke</translation>
    </message>
    <message>
        <source>Absolute number of triangles to achieve by reduction.</source>
        <translation>Absolute Anzahl der Dreiecke, die durch die Reduktion erreicht werden soll.</translation>
    </message>
    <message>
        <source>Relative number of triangles to reach by expansion.</source>
        <translation>Relative Anzahl der Dreiecke, die durch die Verfeinerung erreicht werden soll.</translation>
    </message>
    <message>
        <source>Absolute number of triangles to reach by expansion.</source>
        <translation>Absolute Anzahl der Dreiecke, die durch die Verfeinerung erreicht werden soll.</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
</context>
<context>
    <name>MeshPropertiesDialog</name>
    <message>
        <source>Surface: </source>
        <translation>Oberfläche: </translation>
    </message>
    <message>
        <source>Import color texture </source>
        <translation>Farbtextur importieren </translation>
    </message>
    <message>
        <source>Normal mapping: </source>
        <translation>Normal Mapping: </translation>
    </message>
    <message>
        <source>Import normal texture </source>
        <translation>Normal-Map importieren </translation>
    </message>
    <message>
        <source>Texture Scaling: </source>
        <translation>Texturskalierung: </translation>
    </message>
    <message>
        <source>Wireframe: </source>
        <translation>Drahtgitter: </translation>
    </message>
    <message>
        <source>3D Model: </source>
        <translation>3D-Modell: </translation>
    </message>
</context>
<context>
    <name>MeshSmoothToolWidget</name>
    <message>
        <source>Smooth</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Stufe</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>MetaHeaderExport</name>
    <message>
        <source>Out of memory</source>
        <translation>Nicht genügend Speicher</translation>
    </message>
    <message>
        <source>Can not write to files '%1', '%2': error code %3</source>
        <translation>In die Dateien „%1“, „%2“ kann nicht geschrieben werden: Fehlercode %3</translation>
    </message>
    <message>
        <source>Unknown error writing files '%1', '%2'</source>
        <translation>Unbekannter Fehler beim Schreiben der Dateien „%1“, „%2“</translation>
    </message>
    <message>
        <source>Can not write to null streams</source>
        <translation>Schreiben nicht möglich: keine Datenströme</translation>
    </message>
    <message>
        <source>Image is Null</source>
        <translation>Kein Bild vorhanden</translation>
    </message>
    <message>
        <source>Can not write MHD stream for '%1'</source>
        <translation>Der MHD-Datenstrom für „%1“ kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Can not write RAW stream for '%1'</source>
        <translation>Der RAW-Datenstrom für „%1“ kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Can not write streams for '%1', '%2'</source>
        <translation>Die Datenströme für „%1“, „%2“ können nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>MetaHeaderImport</name>
    <message>
        <source>Cannot open file %1: %2</source>
        <translation>Die Datei %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>'%1 = %2' unsupported</source>
        <translation>„%1 = %2“ wird nicht unterstützt</translation>
    </message>
    <message>
        <source>'%1 = %2 %3 %4' unsupported</source>
        <translation>„%1 = %2 %3 %4“ wird nicht unterstützt</translation>
    </message>
    <message>
        <source>Unknown error while reading %1</source>
        <translation>Unbekannter Fehler beim Lesen von %1</translation>
    </message>
    <message>
        <source>Can not read from null streams</source>
        <translation>Lesen nicht möglich: keine Datenströme</translation>
    </message>
</context>
<context>
    <name>NameDelegate</name>
    <message>
        <source>Accepting not possible. The name is not unique.</source>
        <translation>Der Name kann nicht übernommen werden: Er ist nicht eindeutig.</translation>
    </message>
    <message>
        <source>Accepting not possible. The name must not be empty.</source>
        <translation>Übernehmen nicht möglich. Der Name darf nicht leer sein.</translation>
    </message>
</context>
<context>
    <name>OpenCascadeExporterError</name>
    <message>
        <source>Export was successful.</source>
        <translation>Der Export war erfolgreich.</translation>
    </message>
    <message>
        <source>Transfer of data into STEP failed.</source>
        <translation>Die Übertragung der Daten nach STEP ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Writing of STEP file failed.</source>
        <translation>Das Schreiben der STEP-Datei ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Writing of IGES file failed.</source>
        <translation>Das Schreiben der IGES-Datei ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>An unknown error appeared.</source>
        <translation>Ein unbekannter Fehler ist aufgetreten.</translation>
    </message>
    <message>
        <source>The export was cancelled.</source>
        <translation>Der Export wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The mesh has too many triangles to be written in this format.</source>
        <translation>Das Netz hat zu viele Dreiecke, um in diesem Format geschrieben zu werden.</translation>
    </message>
    <message>
        <source>Invalid error id %1</source>
        <translation>Ungültige Fehlernummer %1</translation>
    </message>
</context>
<context>
    <name>OverwriteStructureDialog</name>
    <message>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Do you want to overwrite %1?</source>
        <translation>Möchten Sie %1 überschreiben?</translation>
    </message>
    <message>
        <source>Overwrite annotation</source>
        <translation>Anmerkung überschreiben</translation>
    </message>
    <message>
        <source>New Annotation</source>
        <translation>Neue Anmerkung</translation>
    </message>
    <message>
        <source>Overwrite segmentation</source>
        <translation>Segmentierung überschreiben</translation>
    </message>
    <message>
        <source>New Segmentation</source>
        <translation>Neue Segmentierung</translation>
    </message>
    <message>
        <source>Overwrite mesh</source>
        <translation>3D-Modell überschreiben</translation>
    </message>
    <message>
        <source>New Mesh</source>
        <translation>Neues 3D-Modell</translation>
    </message>
</context>
<context>
    <name>PACSBrowser</name>
    <message>
        <source>PACS Profile:</source>
        <translation>PACS-Profil:</translation>
    </message>
    <message>
        <source>Patient Name:</source>
        <translation>Patientenname:</translation>
    </message>
    <message>
        <source>Date of Birth:</source>
        <translation>Geburtsdatum:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search Only Whole Words</source>
        <translation>Nur ganze Wörter suchen</translation>
    </message>
    <message>
        <source>between</source>
        <translation>zwischen</translation>
    </message>
    <message>
        <source>and</source>
        <translation>und</translation>
    </message>
    <message>
        <source>dd.MM.yyyy</source>
        <translation>dd.MM.yyyy</translation>
    </message>
    <message>
        <source>Study Date:</source>
        <translation>Studiendatum:</translation>
    </message>
    <message>
        <source>Patient ID:</source>
        <translation>Patienten-ID:</translation>
    </message>
    <message>
        <source>Modality:</source>
        <translation>Modalität:</translation>
    </message>
    <message>
        <source>Number of Patients</source>
        <translation>Anzahl Patienten</translation>
    </message>
    <message>
        <source>Retrieve</source>
        <translation>Abrufen</translation>
    </message>
    <message>
        <source>Export (Retrieved Series)</source>
        <translation>Exportieren (abgerufene Serien)</translation>
    </message>
    <message>
        <source>Number of Series</source>
        <translation>Anzahl Serien</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Quick Date Selection</source>
        <translation>Schnellauswahl Datum</translation>
    </message>
    <message>
        <source>Last Week</source>
        <translation>Letzte Woche</translation>
    </message>
    <message>
        <source>Last Month</source>
        <translation>Letzter Monat</translation>
    </message>
    <message>
        <source>Last Year</source>
        <translation>Letztes Jahr</translation>
    </message>
    <message>
        <source>Invalid Search</source>
        <translation>Ungültige Suche</translation>
    </message>
    <message>
        <source>Establishing Connection ...</source>
        <translation>Verbindung wird hergestellt …</translation>
    </message>
    <message>
        <source>Retrieving Series ...</source>
        <translation>Serien werden abgerufen …</translation>
    </message>
    <message>
        <source>Retrieving Patient ...</source>
        <translation>Patient wird abgerufen …</translation>
    </message>
    <message>
        <source>Cancel Retrieving ...</source>
        <translation>Abruf wird abgebrochen …</translation>
    </message>
    <message>
        <source>Unspecific Query</source>
        <translation>Unspezifische Suchanfrage</translation>
    </message>
    <message>
        <source>This query may take a long time to process.</source>
        <translation>Diese Suchanfrage kann lange dauern.</translation>
    </message>
    <message>
        <source>Querying PACS ...</source>
        <translation>PACS wird abgefragt …</translation>
    </message>
    <message>
        <source>The field "%1" must not contain a backslash.</source>
        <translation>Das Feld „%1“ darf keinen umgekehrten Schrägstrich (\) enthalten.</translation>
    </message>
    <message>
        <source>The field "%1" must not contain control characters.</source>
        <translation>Das Feld „%1“ darf keine Steuerzeichen enthalten.</translation>
    </message>
    <message>
        <source>The field "%1" is longer than %2 characters.</source>
        <translation>Das Feld „%1“ ist länger als %2 Zeichen.</translation>
    </message>
    <message>
        <source>Patient Name</source>
        <translation>Patientenname</translation>
    </message>
    <message>
        <source>Date of Birth</source>
        <translation>Geburtsdatum</translation>
    </message>
    <message>
        <source>Patient ID</source>
        <translation>Patienten-ID</translation>
    </message>
    <message>
        <source>Retrieval Stopped</source>
        <translation>Abruf abgebrochen</translation>
    </message>
    <message>
        <source>The retrieval was stopped: %1 files were received.</source>
        <translation>Der Abruf wurde abgebrochen: %1 Dateien wurden empfangen.</translation>
    </message>
    <message>
        <source>The %1 files of the series in transfer were removed, as it did not arrive whole.</source>
        <translation>Die %1 Dateien der Serie, die gerade übertragen wurde, wurden entfernt, da sie nicht vollständig ankam.</translation>
    </message>
</context>
<context>
    <name>PACSBrowserBase</name>
    <message numerus="yes">
        <source>%n patient(s)</source>
        <translation>
            <numerusform>%n Patient</numerusform>
            <numerusform>%n Patienten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n patient(s) selected</source>
        <translation>
            <numerusform>%1 von %n Patient ausgewählt</numerusform>
            <numerusform>%1 von %n Patienten ausgewählt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n serie(s)</source>
        <translation>
            <numerusform>%n Serie</numerusform>
            <numerusform>%n Serien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n serie(s) selected</source>
        <translation>
            <numerusform>%1 von %n Serie ausgewählt</numerusform>
            <numerusform>%1 von %n Serien ausgewählt</numerusform>
        </translation>
    </message>
    <message>
        <source>Select Export Directory</source>
        <translation>Exportverzeichnis wählen</translation>
    </message>
    <message>
        <source>Export Patient</source>
        <translation>Patient exportieren</translation>
    </message>
    <message>
        <source>Export Series</source>
        <translation>Serie exportieren</translation>
    </message>
    <message>
        <source>Not all files related to the selected patient could be exported.</source>
        <translation>Nicht alle Dateien des ausgewählten Patienten konnten exportiert werden.</translation>
    </message>
    <message>
        <source>Not all files related to the selected series could be exported.</source>
        <translation>Nicht alle Dateien der ausgewählten Serie konnten exportiert werden.</translation>
    </message>
</context>
<context>
    <name>PACSBrowserPassive</name>
    <message>
        <source>Not Enough Free Disk Space</source>
        <translation>Nicht genügend freier Speicherplatz</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) sent to this computer could not be stored, as %1 MB must stay free.</source>
        <translation>
            <numerusform>%n an diesen Computer gesendete Datei konnte nicht gespeichert werden, da %1 MB frei bleiben müssen.</numerusform>
            <numerusform>%n an diesen Computer gesendete Dateien konnten nicht gespeichert werden, da %1 MB frei bleiben müssen.</numerusform>
        </translation>
    </message>
    <message>
        <source>PACS Profile:</source>
        <translation>PACS-Profil:</translation>
    </message>
    <message>
        <source>Number of Patients</source>
        <translation>Anzahl Patienten</translation>
    </message>
    <message>
        <source>Number of Series</source>
        <translation>Anzahl Serien</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Stop Receiving DICOM Files</source>
        <translation>DICOM-Empfang beenden</translation>
    </message>
    <message>
        <source>Start Receiving DICOM Files</source>
        <translation>DICOM-Empfang starten</translation>
    </message>
    <message>
        <source>Local Storage Unavailable</source>
        <translation>Lokaler Speicher nicht verfügbar</translation>
    </message>
    <message>
        <source>The local storage could not be initialized. It is not possible to receive files.</source>
        <translation>Der lokale Speicher konnte nicht initialisiert werden. Es können keine Dateien empfangen werden.</translation>
    </message>
    <message>
        <source>No Library Directory for Received DICOM Files Configured</source>
        <translation>Kein Bibliotheksverzeichnis für empfangene DICOM-Dateien konfiguriert</translation>
    </message>
    <message>
        <source>You have not configured a library directory.</source>
        <translation>Sie haben kein Bibliotheksverzeichnis konfiguriert.</translation>
    </message>
    <message>
        <source>Configure a library directory in the PACS settings in order to automatically save received DICOM files to this computer.</source>
        <translation>Legen Sie in den PACS-Einstellungen ein Bibliotheksverzeichnis fest, um empfangene DICOM-Dateien automatisch auf diesem Computer zu speichern.</translation>
    </message>
    <message>
        <source>File already exists</source>
        <translation>Datei existiert bereits</translation>
    </message>
    <message>
        <source>The file %1 already exists. Do you want to replace the existing file?</source>
        <translation>Die Datei %1 existiert bereits. Möchten Sie die vorhandene Datei ersetzen?</translation>
    </message>
    <message>
        <source>Could not save file</source>
        <translation>Datei konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>The file %1 could not be saved.</source>
        <translation>Die Datei %1 konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Updating with new DICOMs ...</source>
        <translation>Neue DICOM-Dateien werden übernommen …</translation>
    </message>
    <message>
        <source>Delete Patient</source>
        <translation>Patient löschen</translation>
    </message>
    <message>
        <source>Delete Series</source>
        <translation>Serie löschen</translation>
    </message>
    <message>
        <source>Do you want to delete all files related to the selected patient?</source>
        <translation>Möchten Sie alle Dateien des ausgewählten Patienten löschen?</translation>
    </message>
    <message>
        <source>Do you want to delete all files related to the selected series?</source>
        <translation>Möchten Sie alle Dateien der ausgewählten Serie löschen?</translation>
    </message>
    <message>
        <source>Not all files related to the selected patient could be deleted.</source>
        <translation>Nicht alle Dateien des ausgewählten Patienten konnten gelöscht werden.</translation>
    </message>
    <message>
        <source>Not all files related to the selected series could be deleted.</source>
        <translation>Nicht alle Dateien der ausgewählten Serie konnten gelöscht werden.</translation>
    </message>
</context>
<context>
    <name>PACSNetworkModule</name>
    <message>
        <source>Unable to Retrieve Dataset</source>
        <translation>Datensatz konnte nicht abgerufen werden</translation>
    </message>
    <message numerus="yes">
        <source>Not enough free disk space on this computer: %n file(s) of the retrieval could not be stored, as %1 MB must stay free.</source>
        <translation>
            <numerusform>Nicht genügend freier Speicherplatz auf diesem Computer: %n Datei des Abrufs konnte nicht gespeichert werden, da %1 MB frei bleiben müssen.</numerusform>
            <numerusform>Nicht genügend freier Speicherplatz auf diesem Computer: %n Dateien des Abrufs konnten nicht gespeichert werden, da %1 MB frei bleiben müssen.</numerusform>
        </translation>
    </message>
    <message>
        <source>The PACS reported the retrieval as done, but sent no images.</source>
        <translation>Das PACS meldete den Abruf als erledigt, hat aber keine Bilder gesendet.</translation>
    </message>
    <message numerus="yes">
        <source>The PACS reported %n image(s) as sent, but none arrived here.</source>
        <translation>
            <numerusform>Das PACS meldete %n Bild als gesendet, hier ist aber keines angekommen.</numerusform>
            <numerusform>Das PACS meldete %n Bilder als gesendet, hier ist aber keines angekommen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The PACS reported %n image(s) as sent, but only %1 arrived here; they were removed, as the series did not arrive whole.</source>
        <translation>
            <numerusform>Das PACS meldete %n Bild als gesendet, hier sind aber nur %1 angekommen; sie wurden entfernt, da die Serie nicht vollständig ankam.</numerusform>
            <numerusform>Das PACS meldete %n Bilder als gesendet, hier sind aber nur %1 angekommen; sie wurden entfernt, da die Serie nicht vollständig ankam.</numerusform>
        </translation>
    </message>
    <message>
        <source>Its move destination for this program&apos;s AE title &quot;%1&quot; may point to another computer or port.</source>
        <translation>Sein Move-Ziel für den AE-Titel &quot;%1&quot; dieses Programms verweist möglicherweise auf einen anderen Computer oder Port.</translation>
    </message>
    <message>
        <source>Retrieval Failed</source>
        <translation>Abruf fehlgeschlagen</translation>
    </message>
    <message>
        <source>Retrieval Incomplete</source>
        <translation>Abruf unvollständig</translation>
    </message>
    <message>
        <source>Local DICOM Receiver Could Not Be Started</source>
        <translation>Lokaler DICOM-Empfänger konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>Starting the local DICOM receiver (SCP) failed. It will not be possible to receive datasets from the PACS.</source>
        <translation>Der lokale DICOM-Empfänger (SCP) konnte nicht gestartet werden. Es können keine Datensätze aus dem PACS empfangen werden.</translation>
    </message>
    <message>
        <source>Local DICOM Receiver Could Not Be Stopped</source>
        <translation>Lokaler DICOM-Empfänger konnte nicht beendet werden</translation>
    </message>
    <message>
        <source>Stopping the local DICOM receiver (SCP) failed. The Quorvane process will not terminate on its own.</source>
        <translation>Der lokale DICOM-Empfänger (SCP) konnte nicht beendet werden. Der Quorvane-Prozess wird sich nicht von selbst beenden.</translation>
    </message>
    <message>
        <source>DICOM Association Test Failed</source>
        <translation>DICOM-Assoziationstest fehlgeschlagen</translation>
    </message>
    <message>
        <source>It was not possible to establish a DICOM association.</source>
        <translation>Es konnte keine DICOM-Assoziation hergestellt werden.</translation>
    </message>
    <message>
        <source>It was possible to establish a DICOM association, but C-ECHO failed.</source>
        <translation>Es konnte eine DICOM-Assoziation hergestellt werden, aber C-ECHO ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>DICOM Association Test Successful</source>
        <translation>DICOM-Assoziationstest erfolgreich</translation>
    </message>
    <message>
        <source>C-ECHO was successful.</source>
        <translation>C-ECHO war erfolgreich.</translation>
    </message>
    <message>
        <source>Upload Stopped</source>
        <translation>Hochladen abgebrochen</translation>
    </message>
    <message>
        <source>Upload Finished</source>
        <translation>Hochladen abgeschlossen</translation>
    </message>
    <message>
        <source>%1 of %2 files sent to %3.</source>
        <translation>%1 von %2 Dateien an %3 gesendet.</translation>
    </message>
    <message>
        <source>%1 of %2 files sent to %3 before the upload was stopped.</source>
        <translation>%1 von %2 Dateien an %3 gesendet, bevor das Hochladen abgebrochen wurde.</translation>
    </message>
    <message>
        <source>The PACS refused %1 of them (first status 0x%2).</source>
        <translation>Das PACS hat %1 davon abgelehnt (erster Status 0x%2).</translation>
    </message>
</context>
<context>
    <name>PorosityMeasuringToolParameterWidget</name>
    <message>
        <source>Scope</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Porosity</source>
        <translation>Porosität</translation>
    </message>
    <message>
        <source>Components / Holes</source>
        <translation>Komponenten / Löcher</translation>
    </message>
    <message>
        <source>Size Distribution</source>
        <translation>Größenverteilung</translation>
    </message>
    <message>
        <source>Segmentation:</source>
        <translation>Segmentierung:</translation>
    </message>
    <message>
        <source>Scope:</source>
        <translation>Bereich:</translation>
    </message>
    <message>
        <source>Holes (All):</source>
        <translation>Löcher (alle):</translation>
    </message>
    <message>
        <source>Holes (Closed):</source>
        <translation>Löcher (geschlossen):</translation>
    </message>
    <message>
        <source>Holes (Open):</source>
        <translation>Löcher (offen):</translation>
    </message>
    <message>
        <source>All:</source>
        <translation>Alle:</translation>
    </message>
    <message>
        <source>Closed:</source>
        <translation>Geschlossen:</translation>
    </message>
    <message>
        <source>Open:</source>
        <translation>Offen:</translation>
    </message>
    <message>
        <source>Components:</source>
        <translation>Komponenten:</translation>
    </message>
    <message>
        <source>Voxel Count (Log.)</source>
        <translation>Anzahl Voxel (log.)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>No measurement possible with currently selected segmentation. The segmentation is empty.</source>
        <translation>Mit der aktuell gewählten Segmentierung ist keine Messung möglich. Die Segmentierung ist leer.</translation>
    </message>
    <message>
        <source> Incl. Inclusions</source>
        <translation> inkl. Einschlüsse</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ProjectBrowser</name>
    <message>
        <source>Project Collection</source>
        <translation>Projektsammlung</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Verzeichnis:</translation>
    </message>
    <message>
        <source>Select ...</source>
        <translation>Auswählen …</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>Number of Projects</source>
        <translation>Anzahl der Projekte</translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation>Verzeichnis wählen</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>%1 project</source>
        <translation>%1 Projekt</translation>
    </message>
    <message>
        <source>%1 projects</source>
        <translation>%1 Projekte</translation>
    </message>
    <message>
        <source>%1 of %2 project selected</source>
        <translation>%1 von %2 Projekt ausgewählt</translation>
    </message>
    <message>
        <source>%1 of %2 projects selected</source>
        <translation>%1 von %2 Projekten ausgewählt</translation>
    </message>
</context>
<context>
    <name>ProjectDirectoryScanner</name>
    <message>
        <source>Searching for Projects ...</source>
        <translation>Projekte werden gesucht …</translation>
    </message>
    <message>
        <source>Preparing search for Projects ...</source>
        <translation>Suche nach Projekten wird vorbereitet …</translation>
    </message>
</context>
<context>
    <name>ProjectListEntry</name>
    <message>
        <source>The file can be loaded.</source>
        <translation>Die Datei kann geladen werden.</translation>
    </message>
    <message>
        <source>The file is not a valid project and cannot be loaded.</source>
        <translation>Die Datei ist kein gültiges Projekt und kann nicht geladen werden.</translation>
    </message>
</context>
<context>
    <name>ProjectListModel</name>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Abstract</source>
        <translation>Kurzbeschreibung</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Organisation</source>
        <translation>Organisation</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The file %1 cannot be written: %2</source>
        <translation>Die Datei %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Writing the file %1 failed: %2</source>
        <translation>Das Schreiben der Datei %1 ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>The annotation file is not a valid XML document (line %1): %2</source>
        <translation>Die Anmerkungsdatei ist kein gültiges XML-Dokument (Zeile %1): %2</translation>
    </message>
    <message>
        <source>The annotation file holds no XML element.</source>
        <translation>Die Anmerkungsdatei enthält kein XML-Element.</translation>
    </message>
    <message>
        <source>The file holds no annotations: its root element is &lt;%1&gt;, not &lt;Annotations&gt;.</source>
        <translation>Die Datei enthält keine Anmerkungen: Ihr Wurzelelement ist &lt;%1&gt;, nicht &lt;Annotations&gt;.</translation>
    </message>
    <message>
        <source>The file holds no annotations: &lt;Annotations&gt; begins with &lt;%1&gt;, not &lt;Annotation&gt;.</source>
        <translation>Die Datei enthält keine Anmerkungen: &lt;Annotations&gt; beginnt mit &lt;%1&gt;, nicht mit &lt;Annotation&gt;.</translation>
    </message>
    <message>
        <source>The file holds no annotations.</source>
        <translation>Die Datei enthält keine Anmerkungen.</translation>
    </message>
    <message numerus="yes">
        <source>%n picture(s) left out</source>
        <translation>
            <numerusform>%n Bild ausgelassen</numerusform>
            <numerusform>%n Bilder ausgelassen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n picture(s) kept at their stored size</source>
        <translation>
            <numerusform>%n Bild in gespeicherter Größe belassen</numerusform>
            <numerusform>%n Bilder in gespeicherter Größe belassen</numerusform>
        </translation>
    </message>
    <message>
        <source>The pictures of the file take more than %1 megapixels: %2.</source>
        <translation>Die Bilder der Datei umfassen mehr als %1 Megapixel: %2.</translation>
    </message>
    <message>
        <source>The file %1 cannot be opened: %2</source>
        <translation>Die Datei %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The volume is too large for pictures</source>
        <translation>Das Volumen ist für Bilder zu groß</translation>
    </message>
    <message>
        <source>The save was cancelled</source>
        <translation>Das Speichern wurde abgebrochen</translation>
    </message>
    <message>
        <source>Not enough memory for a picture of %1 x %2</source>
        <translation>Nicht genügend Speicher für ein Bild von %1 × %2</translation>
    </message>
    <message>
        <source>No data to write</source>
        <translation>Keine Daten zum Schreiben</translation>
    </message>
    <message>
        <source>Pictures cannot be written as %1</source>
        <translation>Bilder können nicht als %1 geschrieben werden</translation>
    </message>
    <message>
        <source>The voxel type cannot be written as pictures</source>
        <translation>Der Voxeltyp kann nicht als Bilder geschrieben werden</translation>
    </message>
    <message>
        <source>It is not possible to export an empty segmentation.</source>
        <translation>Eine leere Segmentierung kann nicht exportiert werden.</translation>
    </message>
    <message>
        <source>It is not possible to export an empty 3D model.</source>
        <translation>Ein leeres 3D-Modell kann nicht exportiert werden.</translation>
    </message>
    <message>
        <source>Save Project ...</source>
        <translation>Projekt wird gespeichert …</translation>
    </message>
    <message>
        <source>The resource of %1 no longer exists.</source>
        <translation>Die Ressource von %1 existiert nicht mehr.</translation>
    </message>
    <message>
        <source>Clear Segmentation List</source>
        <translation>Segmentierungsliste leeren</translation>
    </message>
    <message>
        <source>Clear 3D Model List</source>
        <translation>3D-Modell-Liste leeren</translation>
    </message>
    <message>
        <source>Do you want to remove all items from the segmentations list?</source>
        <translation>Möchten Sie alle Einträge aus der Segmentierungsliste entfernen?</translation>
    </message>
    <message>
        <source>Do you want to remove all items from the 3D model list?</source>
        <translation>Möchten Sie alle Einträge aus der 3D-Modell-Liste entfernen?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>No reference dataset was loaded. No properties can be shown.</source>
        <translation>Es wurde kein Referenzdatensatz geladen. Es können keine Eigenschaften angezeigt werden.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>"%1" is in use by the open tool. Close the tool before deleting it.</source>
        <translation>„%1“ wird vom geöffneten Werkzeug verwendet. Schließen Sie das Werkzeug, bevor Sie das Objekt löschen.</translation>
    </message>
    <message>
        <source>Do you want to delete the selected segmentation?</source>
        <translation>Möchten Sie die ausgewählte Segmentierung löschen?</translation>
    </message>
    <message>
        <source>Do you want to delete the selected segmentations?</source>
        <translation>Möchten Sie die ausgewählten Segmentierungen löschen?</translation>
    </message>
    <message>
        <source>Do you want to delete the selected 3D model?</source>
        <translation>Möchten Sie das ausgewählte 3D-Modell löschen?</translation>
    </message>
    <message>
        <source>Do you want to delete the selected 3D models?</source>
        <translation>Möchten Sie die ausgewählten 3D-Modelle löschen?</translation>
    </message>
    <message>
        <source>Failed to open Quorvane Project %1: %2</source>
        <translation>Das Quorvane-Projekt %1 konnte nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Successfully loaded %1</source>
        <translation>%1 erfolgreich geladen</translation>
    </message>
    <message>
        <source>File Not Found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Invalid File Format</source>
        <translation>Ungültiges Dateiformat</translation>
    </message>
    <message>
        <source>Found duplicated file entries in the current project.</source>
        <translation>Im aktuellen Projekt wurden doppelte Dateieinträge gefunden.</translation>
    </message>
    <message>
        <source>Duplicated entries are removed automatically to restore the consistency of the project file.</source>
        <translation>Doppelte Einträge werden automatisch entfernt, um die Konsistenz der Projektdatei wiederherzustellen.</translation>
    </message>
    <message>
        <source>Failed to open %1 (error code %2)</source>
        <translation>%1 konnte nicht geöffnet werden (Fehlercode %2)</translation>
    </message>
    <message>
        <source>The file "%1" is not a file of the project folder. The file won't be loaded.</source>
        <translation>Die Datei „%1“ gehört nicht zum Projektordner. Die Datei wird nicht geladen.</translation>
    </message>
    <message>
        <source>The hash for the file "%1" is missing. The file won't be loaded.</source>
        <translation>Der Hashwert für die Datei „%1“ fehlt. Die Datei wird nicht geladen.</translation>
    </message>
    <message>
        <source>The file "%1" does not exist or is corrupted.</source>
        <translation>Die Datei „%1“ existiert nicht oder ist beschädigt.</translation>
    </message>
    <message>
        <source>The hash for the file "%1" is invalid. The file won't be loaded.</source>
        <translation>Der Hashwert für die Datei „%1“ ist ungültig. Die Datei wird nicht geladen.</translation>
    </message>
    <message>
        <source>Create Dataset</source>
        <translation>Datensatz erstellen</translation>
    </message>
    <message>
        <source>There is not enough free memory for a dataset around the imported structures.</source>
        <translation>Für einen Datensatz um die importierten Strukturen ist nicht genügend freier Speicher vorhanden.</translation>
    </message>
    <message>
        <source>Successfully saved %1</source>
        <translation>%1 erfolgreich gespeichert</translation>
    </message>
    <message>
        <source>Error while saving %1 to %2</source>
        <translation>Fehler beim Speichern (%1) unter %2</translation>
    </message>
    <message>
        <source>Export to %1 is not available in this build.</source>
        <translation>Der Export nach %1 ist in dieser Version nicht verfügbar.</translation>
    </message>
</context>
<context>
    <name>SegmentationSeparationTool</name>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>Polygon</source>
        <translation>Polygon</translation>
    </message>
</context>
<context>
    <name>SimpleImageView</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Image Viewer</source>
        <translation>Bildbetrachter</translation>
    </message>
    <message>
        <source>This project shows pictures from %1. Load pictures from the internet?</source>
        <translation>Dieses Projekt zeigt Bilder von %1. Sollen die Bilder aus dem Internet geladen werden?</translation>
    </message>
    <message>
        <source>The image is beeing loading. Please wait.</source>
        <translation>Das Bild wird geladen. Bitte warten.</translation>
    </message>
    <message>
        <source>The image could not be loaded.</source>
        <translation>Das Bild konnte nicht geladen werden.</translation>
    </message>
</context>
<context>
    <name>SmoothingTool</name>
    <message>
        <source>This function is not available for element type '</source>
        <translation>Diese Funktion ist für den Elementtyp „</translation>
    </message>
    <message>
        <source>'.</source>
        <translation>“ nicht verfügbar.</translation>
    </message>
    <message>
        <source>There is not enough memory to smooth this dataset.</source>
        <translation>Für das Glätten dieses Datensatzes ist nicht genügend Speicher vorhanden.</translation>
    </message>
    <message>
        <source>Blurring Dataset (Gaussian) ...</source>
        <translation>Datensatz wird weichgezeichnet (Gauß) …</translation>
    </message>
    <message>
        <source>Blurring Dataset (Bilateral) ...</source>
        <translation>Datensatz wird weichgezeichnet (bilateral) …</translation>
    </message>
    <message>
        <source>Blurring Dataset (Median) ...</source>
        <translation>Datensatz wird weichgezeichnet (Median) …</translation>
    </message>
    <message>
        <source>The filter could not smooth every slice; the dataset was left unchanged.</source>
        <translation>Der Filter konnte nicht jede Schicht glätten; der Datensatz wurde nicht verändert.</translation>
    </message>
</context>
<context>
    <name>SmoothingToolWidget</name>
    <message>
        <source>3D (Approximation)</source>
        <translation>3D (Näherung)</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>2D: XY Plane</source>
        <translation>2D: XY-Ebene</translation>
    </message>
    <message>
        <source>2D: XZ Plane</source>
        <translation>2D: XZ-Ebene</translation>
    </message>
    <message>
        <source>2D: YZ Plane</source>
        <translation>2D: YZ-Ebene</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Methode</translation>
    </message>
    <message>
        <source>Gaussian</source>
        <translation>Gauß</translation>
    </message>
    <message>
        <source>Bilateral</source>
        <translation>Bilateral</translation>
    </message>
    <message>
        <source>Median</source>
        <translation>Median</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Filter Size:</source>
        <translation>Filtergröße:</translation>
    </message>
    <message>
        <source>Only odd sizes possible</source>
        <translation>Nur ungerade Größen möglich</translation>
    </message>
    <message>
        <source>Intensity Interval:</source>
        <translation>Intensitätsintervall:</translation>
    </message>
    <message>
        <source>Direction:</source>
        <translation>Richtung:</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Weichzeichnen</translation>
    </message>
    <message>
        <source>Preserve Intensities</source>
        <translation>Intensitäten erhalten</translation>
    </message>
    <message>
        <source>Preserve Edges</source>
        <translation>Kanten erhalten</translation>
    </message>
</context>
<context>
    <name>StereoExportFormat</name>
    <message>
        <source>Deactivated</source>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <source>On-Top-Of-Each-Other</source>
        <translation>Übereinander</translation>
    </message>
    <message>
        <source>Side-By-Side</source>
        <translation>Nebeneinander</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Zeilenweise</translation>
    </message>
    <message>
        <source>Red-Blue-Anaglyph</source>
        <translation>Rot-Blau-Anaglyphe</translation>
    </message>
    <message>
        <source>Red-Cyan-Anaglyph</source>
        <translation>Rot-Cyan-Anaglyphe</translation>
    </message>
    <message>
        <source>Green-Magenta-Anaglyph</source>
        <translation>Grün-Magenta-Anaglyphe</translation>
    </message>
</context>
<context>
    <name>StereoObserver</name>
    <message>
        <source>Independent pictures (quad buffer) need a stereo display, which this system does not offer.</source>
        <translation>Unabhängige Bilder (Quad Buffer) erfordern einen Stereo-Bildschirm, den dieses System nicht bietet.</translation>
    </message>
</context>
<context>
    <name>StructureExporter</name>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weitere</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>Replace these files of the export?
%1</source>
        <translation>Sollen diese Dateien des Exports ersetzt werden?
%1</translation>
    </message>
    <message>
        <source>No Data Present</source>
        <translation>Keine Daten vorhanden</translation>
    </message>
    <message>
        <source>%1 is already being exported.</source>
        <translation>%1 wird bereits exportiert.</translation>
    </message>
    <message>
        <source>Cannot write %1: it is not a regular file</source>
        <translation>%1 kann nicht geschrieben werden: Es ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>Cannot open file %1 for writing: error code %2</source>
        <translation>Die Datei %1 kann nicht zum Schreiben geöffnet werden: Fehlercode %2</translation>
    </message>
    <message>
        <source>%1 files saved</source>
        <translation>%1 Dateien gespeichert</translation>
    </message>
    <message>
        <source>, %1 skipped</source>
        <translation>, %1 übersprungen</translation>
    </message>
    <message>
        <source>, %1 failed</source>
        <translation>, %1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>, %1 cancelled</source>
        <translation>, %1 abgebrochen</translation>
    </message>
    <message>
        <source>In %1: %2</source>
        <translation>In %1: %2</translation>
    </message>
</context>
<context>
    <name>TFWidget</name>
    <message>
        <source>Other</source>
        <translation>Andere</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>Rampe</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Dreieck</translation>
    </message>
    <message>
        <source>Trapezoid</source>
        <translation>Trapez</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>Base Transparency:</source>
        <translation>Grundtransparenz:</translation>
    </message>
</context>
<context>
    <name>TableExporterBase</name>
    <message>
        <source>Could not write %1 to %2 file: </source>
        <translation>Fehler beim Schreiben in die %2-Datei (%1): </translation>
    </message>
    <message>
        <source>Could not write %1 File %2:</source>
        <translation>Die %1-Datei %2 konnte nicht geschrieben werden:</translation>
    </message>
    <message>
        <source>There is no file to write to.</source>
        <translation>Es gibt keine Datei, in die geschrieben werden kann.</translation>
    </message>
    <message>
        <source>The data could not be written.</source>
        <translation>Die Daten konnten nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Another file is already being exported.</source>
        <translation>Es wird bereits eine andere Datei exportiert.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Datei</translation>
    </message>
</context>
<context>
    <name>TableToCSVExporter</name>
    <message>
        <source>CSV</source>
        <translation>CSV</translation>
    </message>
    <message>
        <source>The number of columns in the %1 does not match the number of columns in the output file.</source>
        <translation>Die Anzahl der Spalten in der %1 stimmt nicht mit der Anzahl der Spalten in der Ausgabedatei überein.</translation>
    </message>
    <message>
        <source>There has to be at least one column.</source>
        <translation>Es muss mindestens eine Spalte vorhanden sein.</translation>
    </message>
    <message>
        <source>row</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>table</source>
        <translation>Tabelle</translation>
    </message>
</context>
<context>
    <name>TableToMarkdownExporter</name>
    <message>
        <source>Markdown</source>
        <translation>Markdown</translation>
    </message>
    <message>
        <source>line</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>table</source>
        <translation>Tabelle</translation>
    </message>
</context>
<context>
    <name>TableToPDFExporter</name>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>content</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>table</source>
        <translation>Tabelle</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>The PDF document could not be written.</source>
        <translation>Das PDF-Dokument konnte nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>ThresholdDialog</name>
    <message>
        <source>Thresholds</source>
        <translation>Schwellwerte</translation>
    </message>
    <message>
        <source>Threshold %1</source>
        <comment>1: Threshold number</comment>
        <translation>Schwellwert %1</translation>
    </message>
</context>
<context>
    <name>ToolSet</name>
    <message>
        <source>Dataset</source>
        <translation>Datensatz</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Materialien</translation>
    </message>
    <message>
        <source>Annotation</source>
        <translation>Anmerkung</translation>
    </message>
    <message>
        <source>Segmentation</source>
        <translation>Segmentierung</translation>
    </message>
    <message>
        <source>3D-Model</source>
        <translation>3D-Modell</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>Messung</translation>
    </message>
    <message>
        <source>Analysis</source>
        <translation>Analyse</translation>
    </message>
    <message>
        <source>Development</source>
        <translation>Entwicklung</translation>
    </message>
</context>
<context>
    <name>ToolWidget</name>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Apply</source>
        <comment>Button text to apply tool results</comment>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>Button text to close/cancel a tool</comment>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TreeWidgetColorDelegate</name>
    <message>
        <source>Choose Color...</source>
        <translation>Farbe wählen …</translation>
    </message>
</context>
<context>
    <name>TreeWidgetModel</name>
    <message>
        <source>Visibility</source>
        <translation>Sichtbarkeit</translation>
    </message>
    <message>
        <source>Color (click to choose different one)</source>
        <translation>Farbe (zum Ändern klicken)</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Volume rendering</source>
        <translation>Volumenrendering</translation>
    </message>
    <message>
        <source>Voxel count: %1</source>
        <translation>Anzahl Voxel: %1</translation>
    </message>
    <message>
        <source>Triangle count: %1</source>
        <translation>Anzahl Dreiecke: %1</translation>
    </message>
</context>
<context>
    <name>TreeWidgetView</name>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>New Segmentation</source>
        <translation>Neue Segmentierung</translation>
    </message>
    <message>
        <source>New Segmentation Group</source>
        <translation>Neue Segmentierungsgruppe</translation>
    </message>
    <message>
        <source>Convert into 3D Model</source>
        <translation>In 3D-Modell umwandeln</translation>
    </message>
    <message>
        <source>New 3D Model</source>
        <translation>Neues 3D-Modell</translation>
    </message>
    <message>
        <source>New 3D Model Group</source>
        <translation>Neue 3D-Modell-Gruppe</translation>
    </message>
    <message>
        <source>Convert into Mask</source>
        <translation>In Maske umwandeln</translation>
    </message>
    <message>
        <source>New Structure</source>
        <translation>Neue Struktur</translation>
    </message>
    <message>
        <source>New Structure Group</source>
        <translation>Neue Strukturgruppe</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Umwandeln</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>Fokussieren</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
</context>
<context>
    <name>MultimediaExportDialog</name>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Auflösung:</translation>
    </message>
    <message>
        <source>Keep Aspect Ratio</source>
        <translation>Seitenverhältnis beibehalten</translation>
    </message>
    <message>
        <source>Use Current Resolution</source>
        <translation>Aktuelle Auflösung verwenden</translation>
    </message>
    <message>
        <source>Format: </source>
        <translation>Format: </translation>
    </message>
    <message>
        <source>3D Format:</source>
        <translation>3D-Format:</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Dauer:</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Framerate:</source>
        <translation>Bildrate:</translation>
    </message>
    <message>
        <source>Currently exporting video: unable to start another export.</source>
        <translation>Es wird gerade ein Video exportiert: Ein weiterer Export kann nicht gestartet werden.</translation>
    </message>
</context>
<context>
    <name>VgImporter</name>
    <message>
        <source>No voxel resolution defined. Setting voxel resolution to 1 mm.</source>
        <translation>Keine Voxelauflösung angegeben. Die Voxelauflösung wird auf 1 mm gesetzt.</translation>
    </message>
    <message>
        <source>Voxel resolution unit is not supported. Setting unit to mm.</source>
        <translation>Die Einheit der Voxelauflösung wird nicht unterstützt. Die Einheit wird auf mm gesetzt.</translation>
    </message>
    <message>
        <source>The rotation of the volume holds a value that is not a finite number.</source>
        <translation>Die Rotation des Volumens enthält einen Wert, der keine endliche Zahl ist.</translation>
    </message>
    <message>
        <source>Volume Graphics Image Data (*.vgi)</source>
        <translation>Volume-Graphics-Bilddaten (*.vgi)</translation>
    </message>
</context>
<context>
    <name>VtkErrorCodeTranslator</name>
    <message>
        <source>Successfully read %1</source>
        <translation>%1 wurde erfolgreich gelesen</translation>
    </message>
    <message>
        <source>Cannot read %1: error code %2</source>
        <translation>%1 kann nicht gelesen werden: Fehlercode %2</translation>
    </message>
    <message>
        <source>Cannot open file %1 for reading</source>
        <translation>Die Datei %1 kann nicht zum Lesen geöffnet werden</translation>
    </message>
    <message>
        <source>Cannot read %1: file type unrecognized</source>
        <translation>%1 kann nicht gelesen werden: Dateityp nicht erkannt</translation>
    </message>
    <message>
        <source>Cannot read %1: unexpected end of file</source>
        <translation>%1 kann nicht gelesen werden: unerwartetes Dateiende</translation>
    </message>
    <message>
        <source>Cannot read %1: incorrect file format</source>
        <translation>%1 kann nicht gelesen werden: falsches Dateiformat</translation>
    </message>
    <message>
        <source>Cannot read %1: no file name given</source>
        <translation>%1 kann nicht gelesen werden: kein Dateiname angegeben</translation>
    </message>
    <message>
        <source>Unknown error while reading %1</source>
        <translation>Unbekannter Fehler beim Lesen von %1</translation>
    </message>
    <message>
        <source>Successfully saved %1</source>
        <translation>%1 wurde erfolgreich gespeichert</translation>
    </message>
    <message>
        <source>Failed to save %1: error code %2</source>
        <translation>%1 konnte nicht gespeichert werden: Fehlercode %2</translation>
    </message>
    <message>
        <source>Cannot open file %1 for writing</source>
        <translation>Die Datei %1 kann nicht zum Schreiben geöffnet werden</translation>
    </message>
    <message>
        <source>Cannot save %1: no file name given</source>
        <translation>%1 kann nicht gespeichert werden: kein Dateiname angegeben</translation>
    </message>
    <message>
        <source>Cannot write to %1: no space left on disk</source>
        <translation>%1 kann nicht geschrieben werden: Auf dem Datenträger ist kein Speicherplatz mehr frei</translation>
    </message>
    <message>
        <source>Unknown error while saving %1</source>
        <translation>Unbekannter Fehler beim Speichern von %1</translation>
    </message>
</context>
<context>
    <name>WindowLevelSubmenu</name>
    <message>
        <source>Window/Level</source>
        <translation>Fensterung</translation>
    </message>
</context>
<context>
    <name>dcm::AttributeGetter</name>
    <message>
        <source>No DICOM data set to read the attribute from.</source>
        <translation>Kein DICOM-Datensatz vorhanden, aus dem das Attribut gelesen werden kann.</translation>
    </message>
    <message>
        <source>  FAILED to access attribute '%1'</source>
        <translation>  FEHLER beim Zugriff auf das Attribut „%1“</translation>
    </message>
    <message>
        <source>  -- DCMTK message: </source>
        <translation>  -- DCMTK-Meldung: </translation>
    </message>
    <message>
        <source>  FAILED to get value for attribute '%1' at [ %2 ]: index out of bounds</source>
        <translation>  FEHLER beim Lesen des Werts von Attribut „%1“ an [ %2 ]: Index außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>  FAILED: mandatory (type 1) DICOM attribute '%1' has no value</source>
        <translation>  FEHLER: Das DICOM-Pflichtattribut (Typ 1) „%1“ hat keinen Wert</translation>
    </message>
    <message>
        <source>  FAILED to get value from attribute '%1' at index %2</source>
        <translation>  FEHLER beim Lesen des Werts von Attribut „%1“ an Index %2</translation>
    </message>
    <message>
        <source>  FAILED to convert the value of attribute '%1' from type '%2' to requested target type '%3'</source>
        <translation>  FEHLER beim Umwandeln des Werts von Attribut „%1“ vom Typ „%2“ in den angeforderten Zieltyp „%3“</translation>
    </message>
    <message>
        <source>Failed to get string array for attribute '%1'</source>
        <translation>Die Zeichenkettenliste des Attributs „%1“ konnte nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>dcm::PatientSex</name>
    <message>
        <source>Male</source>
        <translation>Männlich</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>Weiblich</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Divers</translation>
    </message>
    <message>
        <source>Unspecified</source>
        <translation>Nicht angegeben</translation>
    </message>
</context>
<context>
    <name>dcm::PrescanMessages</name>
    <message numerus="yes">
        <source>use(s) a retired format</source>
        <translation>
            <numerusform>verwendet ein veraltetes Format</numerusform>
            <numerusform>verwenden ein veraltetes Format</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>appear(s) to comply with the DICOM standard</source>
        <translation>
            <numerusform>entspricht anscheinend dem DICOM-Standard</numerusform>
            <numerusform>entsprechen anscheinend dem DICOM-Standard</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>do(es) not comply with the DICOM standard</source>
        <translation>
            <numerusform>entspricht nicht dem DICOM-Standard</numerusform>
            <numerusform>entsprechen nicht dem DICOM-Standard</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>is/are of unsupported modality</source>
        <translation>
            <numerusform>hat eine nicht unterstützte Modalität</numerusform>
            <numerusform>haben eine nicht unterstützte Modalität</numerusform>
        </translation>
    </message>
    <message>
        <source>is missing or empty</source>
        <translation>fehlt oder ist leer</translation>
    </message>
    <message>
        <source>is missing</source>
        <translation>fehlt</translation>
    </message>
    <message>
        <source>contains a value that is not supported</source>
        <translation>enthält einen nicht unterstützten Wert</translation>
    </message>
    <message>
        <source>is present, but should not be there</source>
        <translation>ist vorhanden, sollte aber fehlen</translation>
    </message>
    <message>
        <source>is OK</source>
        <translation>ist in Ordnung</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>Eine Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>still ha(s|ve) to be retrieved</source>
        <translation>
            <numerusform>muss noch abgerufen werden</numerusform>
            <numerusform>müssen noch abgerufen werden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>could not be evaluated</source>
        <translation>
            <numerusform>konnte nicht ausgewertet werden</numerusform>
            <numerusform>konnten nicht ausgewertet werden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ha(s|ve) not been evaluated</source>
        <translation>
            <numerusform>wurde nicht ausgewertet</numerusform>
            <numerusform>wurden nicht ausgewertet</numerusform>
        </translation>
    </message>
    <message>
        <source>unspecified</source>
        <translation>nicht angegeben</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>is a DICOM-TIFF</source>
        <translation>ist ein DICOM-TIFF</translation>
    </message>
    <message>
        <source>%1 "%2" %3</source>
        <translation>%1 „%2“ %3</translation>
    </message>
    <message>
        <source>PACS Scan Result</source>
        <translation>PACS-Suchergebnis</translation>
    </message>
    <message>
        <source>Dataset was not retrieved from the PACS, yet</source>
        <translation>Der Datensatz wurde noch nicht aus dem PACS abgerufen</translation>
    </message>
    <message>
        <source>Excellent</source>
        <translation>Ausgezeichnet</translation>
    </message>
    <message>
        <source>This file is a Harvelt Quorvane project.</source>
        <translation>Diese Datei ist ein Harvelt-Quorvane-Projekt.</translation>
    </message>
    <message>
        <source>Unsupported dataset</source>
        <translation>Nicht unterstützter Datensatz</translation>
    </message>
    <message>
        <source>Dataset cannot be loaded: it holds no image (no Pixel Data), it is %1</source>
        <translation>Der Datensatz kann nicht geladen werden: Er enthält kein Bild (keine Pixel Data), sondern ist %1</translation>
    </message>
    <message>
        <source>Suspicious dataset</source>
        <translation>Auffälliger Datensatz</translation>
    </message>
    <message>
        <source>Dataset cannot be loaded: unsupported image format %1</source>
        <translation>Der Datensatz kann nicht geladen werden: Nicht unterstütztes Bildformat %1</translation>
    </message>
    <message>
        <source>Dataset cannot be loaded: colored image data is not supported</source>
        <translation>Der Datensatz kann nicht geladen werden: Farbbilddaten werden nicht unterstützt</translation>
    </message>
    <message>
        <source>Dataset cannot be loaded: 4D datasets are not supported</source>
        <translation>Der Datensatz kann nicht geladen werden: 4D-Datensätze werden nicht unterstützt</translation>
    </message>
    <message>
        <source>Dataset violates DICOM standard: Loading the image may fail and unexpected or incomplete results are possible</source>
        <translation>Der Datensatz verletzt den DICOM-Standard: Das Laden des Bildes kann fehlschlagen, unerwartete oder unvollständige Ergebnisse sind möglich</translation>
    </message>
    <message>
        <source>Inconsistent dataset</source>
        <translation>Inkonsistenter Datensatz</translation>
    </message>
    <message>
        <source>Validation results differ from file to file.&lt;br /&gt;This indicates some files may be damaged or do not belong to this series.</source>
        <translation>Die Prüfergebnisse unterscheiden sich von Datei zu Datei.&lt;br /&gt;Das deutet darauf hin, dass einige Dateien beschädigt sind oder nicht zu dieser Serie gehören.</translation>
    </message>
    <message>
        <source>Enhanced DICOM. This format is not yet fully supported, which may lead to unexpected results.</source>
        <translation>Enhanced DICOM. Dieses Format wird noch nicht vollständig unterstützt, was zu unerwarteten Ergebnissen führen kann.</translation>
    </message>
    <message>
        <source>3D Temporal DICOM. Any time-related data will be ignored, which may lead to unexpected results.</source>
        <translation>Zeitaufgelöstes 3D-DICOM. Alle zeitbezogenen Daten werden ignoriert, was zu unerwarteten Ergebnissen führen kann.</translation>
    </message>
    <message>
        <source>Dataset has no world embedding. Dataset can be loaded: Coordinates may be incorrect.</source>
        <translation>Der Datensatz hat keine Welteinbettung. Der Datensatz kann geladen werden: Die Koordinaten können falsch sein.</translation>
    </message>
    <message>
        <source>Photometric Representation is not existent: Loading the image may fail.</source>
        <translation>Das Attribut Photometric Interpretation fehlt: Das Laden des Bildes kann fehlschlagen.</translation>
    </message>
    <message>
        <source>Dataset can be loaded: detected deviations from the DICOM standard are not relevant</source>
        <translation>Der Datensatz kann geladen werden: Die gefundenen Abweichungen vom DICOM-Standard sind nicht relevant</translation>
    </message>
    <message>
        <source>Dataset violates DICOM standard: Loading the image may fail</source>
        <translation>Der Datensatz verletzt den DICOM-Standard: Das Laden des Bildes kann fehlschlagen</translation>
    </message>
    <message>
        <source>Dataset can be loaded: no deviations from the DICOM standard</source>
        <translation>Der Datensatz kann geladen werden: Keine Abweichungen vom DICOM-Standard</translation>
    </message>
    <message>
        <source>Retired Format</source>
        <translation>Veraltetes Format</translation>
    </message>
    <message>
        <source>Dataset can be loaded: unexpected results are possible</source>
        <translation>Der Datensatz kann geladen werden: Unerwartete Ergebnisse sind möglich</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>Gut</translation>
    </message>
    <message>
        <source>Dataset can be loaded: Secondary Capture - unexpected results are possible</source>
        <translation>Der Datensatz kann geladen werden: Secondary Capture – unerwartete Ergebnisse sind möglich</translation>
    </message>
    <message>
        <source>Dataset can be loaded: unexpected results due to unsupported modality %1 are possible</source>
        <translation>Der Datensatz kann geladen werden: Wegen der nicht unterstützten Modalität %1 sind unerwartete Ergebnisse möglich</translation>
    </message>
</context>
<context>
    <name>kernel::KRV_QvnDcmExportWrapper</name>
    <message>
        <source>Save Project ...</source>
        <translation>Projekt wird gespeichert …</translation>
    </message>
    <message>
        <source>The project archive was not written: the save was stopped.</source>
        <translation>Das Projektarchiv wurde nicht geschrieben: Das Speichern wurde abgebrochen.</translation>
    </message>
</context>
<context>
    <name>kernel::KRV_QvnDcmExporter</name>
    <message>
        <source>%1 pictures of %2 x %3 pixels are too large for one archive.</source>
        <translation>%1 Bilder mit %2 × %3 Pixeln sind für ein Archiv zu groß.</translation>
    </message>
    <message>
        <source>The project is too large for a DICOM archive: %1 bytes, less than 4 GiB are possible.</source>
        <translation>Das Projekt ist für ein DICOM-Archiv zu groß: %1 Byte; möglich sind weniger als 4 GiB.</translation>
    </message>
    <message>
        <source>File %1 could not be written: %2</source>
        <translation>Die Datei %1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>the pictures do not fit into the file</source>
        <translation>die Bilder passen nicht in die Datei</translation>
    </message>
</context>
<context>
    <name>kernel::KRV_QvnDcmImporter</name>
    <message>
        <source>File %1 could not be read: %2</source>
        <translation>Die Datei %1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>File %1 could not be read: Project data is missing.</source>
        <translation>Die Datei %1 konnte nicht gelesen werden: Die Projektdaten fehlen.</translation>
    </message>
    <message>
        <source>File %1 could not be read: Size of project data is missing.</source>
        <translation>Die Datei %1 konnte nicht gelesen werden: Die Größe der Projektdaten fehlt.</translation>
    </message>
    <message>
        <source>Warning: project data size mismatch: DICOM sais %1 und the quorvane tag sais %2</source>
        <translation>Warnung: Die Größe der Projektdaten stimmt nicht überein: DICOM gibt %1 an, das Quorvane-Tag %2.</translation>
    </message>
</context>
<context>
    <name>kernel::MedicalCaseRecordWriter</name>
    <message>
        <source>Successfully saved %1</source>
        <translation>%1 erfolgreich gespeichert</translation>
    </message>
    <message>
        <source>Failed to save %1: error code %2</source>
        <translation>%1 konnte nicht gespeichert werden: Fehlercode %2</translation>
    </message>
    <message>
        <source>Failed to save %1 (error code %2)</source>
        <translation>%1 konnte nicht gespeichert werden (Fehlercode %2)</translation>
    </message>
    <message>
        <source>Cannot write to directory '%1'.</source>
        <translation>In das Verzeichnis „%1“ kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The project resources could not be saved.</source>
        <translation>Die Projektressourcen konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Saving %1 was cancelled.</source>
        <translation>Das Speichern von %1 wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Failed to save the resources of %1.</source>
        <translation>Die Ressourcen von %1 konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The dataset node is missing in the current project.</source>
        <translation>Im aktuellen Projekt fehlt der Datensatzknoten.</translation>
    </message>
    <message>
        <source>The dataset file name attribute is missing in the project.</source>
        <translation>Im Projekt fehlt das Dateinamen-Attribut des Datensatzes.</translation>
    </message>
    <message>
        <source>The dataset has no file path.</source>
        <translation>Der Datensatz hat keinen Dateipfad.</translation>
    </message>
</context>
<context>
    <name>krv::DcmReadSeries</name>
    <message>
        <source>  Attribute '%1' (%2, %3) missing</source>
        <translation>  Attribut „%1“ (%2, %3) fehlt</translation>
    </message>
    <message>
        <source>  Attribute mismatch: values of %1 are different</source>
        <translation>  Attribute stimmen nicht überein: Die Werte von %1 sind verschieden</translation>
    </message>
    <message>
        <source>  not enough memory for the joined volume</source>
        <translation>  nicht genügend Arbeitsspeicher für das zusammengesetzte Volumen</translation>
    </message>
    <message>
        <source>  reading FAILED: %1</source>
        <translation>  Lesen FEHLGESCHLAGEN: %1</translation>
    </message>
    <message>
        <source>DcmReadSeries: successfully loaded %1 out of %2 DCM files.</source>
        <translation>DcmReadSeries: %1 von %2 DCM-Dateien erfolgreich geladen.</translation>
    </message>
    <message>
        <source>joining %1 DCM slices into 3D image dataset</source>
        <translation>%1 DCM-Schichten werden zu einem 3D-Bilddatensatz zusammengesetzt</translation>
    </message>
    <message>
        <source>DcmReadSeries: processing %1</source>
        <translation>DcmReadSeries: %1 wird verarbeitet</translation>
    </message>
    <message>
        <source>  reading DCM file FAILED</source>
        <translation>  Lesen der DCM-Datei FEHLGESCHLAGEN</translation>
    </message>
    <message>
        <source>  invalid DCM slice, DROPPING</source>
        <translation>  ungültige DCM-Schicht, wird VERWORFEN</translation>
    </message>
    <message>
        <source>DcmReadSeries: read() CANCELLED after processing %1 out of %2 files.</source>
        <translation>DcmReadSeries: read() ABGEBROCHEN nach Verarbeitung von %1 von %2 Dateien.</translation>
    </message>
    <message>
        <source>  empty DCM slice in compatibility check</source>
        <translation>  leere DCM-Schicht bei der Kompatibilitätsprüfung</translation>
    </message>
    <message>
        <source>  Image size mismatch</source>
        <translation>  Bildgröße stimmt nicht überein</translation>
    </message>
    <message>
        <source>  Image datatype mismatch</source>
        <translation>  Bilddatentyp stimmt nicht überein</translation>
    </message>
    <message>
        <source>  DCM slice of another echo or temporal position, DROPPING</source>
        <translation>  DCM-Schicht eines anderen Echos oder Zeitpunkts, wird VERWORFEN</translation>
    </message>
    <message>
        <source>  DCM slice OK, inserting into image stack</source>
        <translation>  DCM-Schicht OK, wird in den Bildstapel eingefügt</translation>
    </message>
    <message>
        <source>  DCM slice at the position of another slice, DROPPING</source>
        <translation>  DCM-Schicht an der Position einer anderen Schicht, wird VERWORFEN</translation>
    </message>
    <message>
        <source>  incompatible DCM slice, DROPPING</source>
        <translation>  inkompatible DCM-Schicht, wird VERWORFEN</translation>
    </message>
    <message>
        <source>  DCM slice positions give no finite slice spacing</source>
        <translation>  die Positionen der DCM-Schichten ergeben keinen endlichen Schichtabstand</translation>
    </message>
    <message>
        <source>WARNING: some DCM slices appear to be missing</source>
        <translation>WARNUNG: Einige DCM-Schichten scheinen zu fehlen</translation>
    </message>
    <message>
        <source>WARNING: irregular DCM slice distances, slices placed one after the other</source>
        <translation>WARNUNG: unregelmäßige Abstände der DCM-Schichten, Schichten werden der Reihe nach angeordnet</translation>
    </message>
    <message>
        <source>  empty DCM slice</source>
        <translation>  leere DCM-Schicht</translation>
    </message>
    <message>
        <source>  non-finite slice position or orientation</source>
        <translation>  nicht endliche Schichtposition oder -ausrichtung</translation>
    </message>
    <message>
        <source>WARNING: DCM file %1 left out of the volume</source>
        <translation>WARNUNG: DCM-Datei %1 wurde nicht in das Volumen übernommen</translation>
    </message>
    <message>
        <source>WARNING: DCM file %1 left out of the volume: %2</source>
        <translation>WARNUNG: DCM-Datei %1 wurde nicht in das Volumen übernommen: %2</translation>
    </message>
    <message>
        <source>WARNING: uneven DCM slice distances from %1 to %2 mm, slices placed one after the other %3 mm apart</source>
        <translation>WARNUNG: ungleichmäßige Abstände der DCM-Schichten von %1 bis %2 mm, Schichten werden der Reihe nach im Abstand von %3 mm angeordnet</translation>
    </message>
</context>
<context>
    <name>krv::DicomVolumeReader</name>
    <message>
        <source>  -- FAILED to read DICOM data from file</source>
        <translation>  -- FEHLER beim Lesen der DICOM-Daten aus der Datei</translation>
    </message>
    <message>
        <source>  -- DCMTK message: %1</source>
        <translation>  -- DCMTK-Meldung: %1</translation>
    </message>
    <message>
        <source>  -- reading the DICOM file was cancelled</source>
        <translation>  -- das Lesen der DICOM-Datei wurde abgebrochen</translation>
    </message>
    <message>
        <source>  -- the DICOM file holds no image (no Pixel Data)</source>
        <translation>  -- Die DICOM-Datei enthält kein Bild (keine Pixel Data)</translation>
    </message>
</context>
<context>
    <name>krv::CaseLayer</name>
    <message>
        <source>The structure cannot hold a segmentation.</source>
        <translation>Die Struktur kann keine Segmentierung aufnehmen.</translation>
    </message>
    <message>
        <source>The segmentation could not be stored.</source>
        <translation>Die Segmentierung konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The structure cannot hold a 3D model.</source>
        <translation>Die Struktur kann kein 3D-Modell aufnehmen.</translation>
    </message>
    <message>
        <source>The 3D model could not be stored.</source>
        <translation>Das 3D-Modell konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>A tool result holds no segmentation.</source>
        <translation>Ein Werkzeugergebnis enthält keine Segmentierung.</translation>
    </message>
    <message>
        <source>The segmentation could not be copied.</source>
        <translation>Die Segmentierung konnte nicht kopiert werden.</translation>
    </message>
    <message>
        <source>The 3D model could not be copied.</source>
        <translation>Das 3D-Modell konnte nicht kopiert werden.</translation>
    </message>
    <message>
        <source>A tool result holds no 3D model.</source>
        <translation>Ein Werkzeugergebnis enthält kein 3D-Modell.</translation>
    </message>
    <message>
        <source>The placement of the 3D model is not valid. Nothing was stored.</source>
        <translation>Die Lage des 3D-Modells ist ungültig. Es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>The segmentation is empty. Nothing was stored.</source>
        <translation>Die Segmentierung ist leer. Es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>The 3D model has no points. Nothing was stored.</source>
        <translation>Das 3D-Modell hat keine Punkte. Es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>The annotation is not part of the project; the tool's result was not applied.</source>
        <translation>Die Anmerkung gehört nicht zum Projekt; das Ergebnis des Werkzeugs wurde nicht übernommen.</translation>
    </message>
    <message>
        <source>The picture of the annotation could not be stored.</source>
        <translation>Das Bild der Anmerkung konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The annotation could not be stored.</source>
        <translation>Die Anmerkung konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The file holds no 3D model.</source>
        <translation>Die Datei enthält kein 3D-Modell.</translation>
    </message>
    <message>
        <source>The structure holds a 3D model already.</source>
        <translation>Die Struktur enthält bereits ein 3D-Modell.</translation>
    </message>
    <message>
        <source>The structure holds no 3D model to draw with a picture.</source>
        <translation>Die Struktur enthält kein 3D-Modell, das mit einem Bild dargestellt werden kann.</translation>
    </message>
    <message>
        <source>No case can be opened here.</source>
        <translation>Hier kann kein Fall geöffnet werden.</translation>
    </message>
    <message>
        <source>The file "%1" cannot be opened as an image volume.</source>
        <translation>Die Datei „%1“ kann nicht als Bildvolumen geöffnet werden.</translation>
    </message>
    <message>
        <source>Opening Dataset...</source>
        <translation>Datensatz wird geöffnet …</translation>
    </message>
    <message>
        <source>There is no dataset to open.</source>
        <translation>Es gibt keinen Datensatz zum Öffnen.</translation>
    </message>
    <message>
        <source>The dataset could not be stored.</source>
        <translation>Der Datensatz konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The dataset is being reloaded already.</source>
        <translation>Der Datensatz wird bereits neu geladen.</translation>
    </message>
    <message>
        <source>There is no dataset to reload.</source>
        <translation>Es gibt keinen Datensatz zum Neuladen.</translation>
    </message>
    <message>
        <source>The file "%1" cannot be read again.</source>
        <translation>Die Datei „%1“ kann nicht erneut gelesen werden.</translation>
    </message>
    <message>
        <source>There is no dataset to show.</source>
        <translation>Es gibt keinen Datensatz zum Anzeigen.</translation>
    </message>
    <message>
        <source>The dataset shown is not part of the project; the tool's result was not applied.</source>
        <translation>Der angezeigte Datensatz gehört nicht zum Projekt; das Ergebnis des Werkzeugs wurde nicht übernommen.</translation>
    </message>
    <message>
        <source>The project could not be changed.</source>
        <translation>Das Projekt konnte nicht geändert werden.</translation>
    </message>
    <message>
        <source>The project was closed before the change was finished; nothing was changed.</source>
        <translation>Das Projekt wurde geschlossen, bevor die Änderung abgeschlossen war; es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The entry is not part of the project.</source>
        <translation>Der Eintrag gehört nicht zum Projekt.</translation>
    </message>
    <message>
        <source>A group cannot be moved into itself.</source>
        <translation>Eine Gruppe kann nicht in sich selbst verschoben werden.</translation>
    </message>
    <message>
        <source>The entry could not be moved.</source>
        <translation>Der Eintrag konnte nicht verschoben werden.</translation>
    </message>
    <message>
        <source>The dataset is not part of the project.</source>
        <translation>Der Datensatz gehört nicht zum Projekt.</translation>
    </message>
    <message>
        <source>The annotation is not part of the project.</source>
        <translation>Die Anmerkung gehört nicht zum Projekt.</translation>
    </message>
    <message>
        <source>_Copy</source>
        <translation>_Kopie</translation>
    </message>
</context>
<context>
    <name>krv::ConversionControl</name>
    <message>
        <source>No reference dataset loaded! Conversion to segmentation is not possible.</source>
        <translation>Kein Referenzdatensatz geladen! Die Umwandlung in eine Segmentierung ist nicht möglich.</translation>
    </message>
    <message>
        <source>It is not possible to generate a 3D model from an empty segmentation.</source>
        <translation>Aus einer leeren Segmentierung kann kein 3D-Modell erzeugt werden.</translation>
    </message>
    <message>
        <source>Creating 3D Model ...</source>
        <translation>3D-Modell wird erstellt …</translation>
    </message>
    <message>
        <source>Create Segmentation ...</source>
        <translation>Segmentierung wird erstellt …</translation>
    </message>
    <message>
        <source>The 3D model could not be created: there is not enough memory.</source>
        <translation>Das 3D-Modell konnte nicht erstellt werden: Es ist nicht genügend Speicher vorhanden.</translation>
    </message>
    <message>
        <source>The 3D model could not be created: the conversion gave no surface.</source>
        <translation>Das 3D-Modell konnte nicht erstellt werden: Die Umwandlung ergab keine Oberfläche.</translation>
    </message>
    <message>
        <source>The segmentation could not be created: there is not enough memory.</source>
        <translation>Die Segmentierung konnte nicht erstellt werden: Es ist nicht genügend Speicher vorhanden.</translation>
    </message>
    <message>
        <source>The segmentation could not be created: the 3D model covers no voxel of the reference dataset.</source>
        <translation>Die Segmentierung konnte nicht erstellt werden: Das 3D-Modell überdeckt kein Voxel des Referenzdatensatzes.</translation>
    </message>
    <message>
        <source>Only a 3D model created from a segmentation can be converted into one. Not converted: %1</source>
        <translation>Nur ein aus einer Segmentierung erstelltes 3D-Modell kann in eine Segmentierung umgewandelt werden. Nicht umgewandelt: %1</translation>
    </message>
</context>
<context>
    <name>krv::DescriptionWidget</name>
    <message>
        <source>Open Link</source>
        <translation>Link öffnen</translation>
    </message>
    <message>
        <source>Open this address in the web browser?

%1</source>
        <translation>Diese Adresse im Webbrowser öffnen?

%1</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Projekt öffnen</translation>
    </message>
    <message>
        <source>Close the current project and open this project file?

%1</source>
        <translation>Das aktuelle Projekt schließen und diese Projektdatei öffnen?

%1</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Segmentation Not Found</source>
        <translation>Segmentierung nicht gefunden</translation>
    </message>
    <message>
        <source>The requested segmentation is not part of the current project file.</source>
        <translation>Die angeforderte Segmentierung ist nicht Teil der aktuellen Projektdatei.</translation>
    </message>
    <message>
        <source>3D Model Not Found</source>
        <translation>3D-Modell nicht gefunden</translation>
    </message>
    <message>
        <source>The requested 3D model is not part of the current project file.</source>
        <translation>Das angeforderte 3D-Modell ist nicht Teil der aktuellen Projektdatei.</translation>
    </message>
    <message>
        <source>Annotation Not Found</source>
        <translation>Anmerkung nicht gefunden</translation>
    </message>
    <message>
        <source>The requested annotation is not part of the project file.</source>
        <translation>Die angeforderte Anmerkung ist nicht Teil der Projektdatei.</translation>
    </message>
    <message>
        <source>Snapshot Not Found</source>
        <translation>Schnappschuss nicht gefunden</translation>
    </message>
    <message>
        <source>The requested snapshot is not part of the current project file.</source>
        <translation>Der angeforderte Schnappschuss ist nicht Teil der aktuellen Projektdatei.</translation>
    </message>
    <message>
        <source>No Project File</source>
        <translation>Keine Projektdatei</translation>
    </message>
    <message>
        <source>The requested file is not a project file.</source>
        <translation>Die angeforderte Datei ist keine Projektdatei.</translation>
    </message>
    <message>
        <source>Project Not Found</source>
        <translation>Projekt nicht gefunden</translation>
    </message>
    <message>
        <source>The requested project file does not exist.</source>
        <translation>Die angeforderte Projektdatei existiert nicht.</translation>
    </message>
    <message>
        <source>Link Not Opened</source>
        <translation>Link nicht geöffnet</translation>
    </message>
    <message>
        <source>Only web and mail addresses can be opened from a description.</source>
        <translation>Aus einer Beschreibung können nur Web- und E-Mail-Adressen geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>krv::FileWrite</name>
    <message>
        <source>%1 is a folder</source>
        <translation>%1 ist ein Ordner</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>krv::HelpMenu</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About %1 ...</source>
        <translation>Über %1 …</translation>
    </message>
    <message>
        <source>License Agreement ...</source>
        <translation>Lizenzvertrag …</translation>
    </message>
    <message>
        <source>Acknowledgements ...</source>
        <translation>Danksagung …</translation>
    </message>
    <message>
        <source>Show welcome dialog ...</source>
        <translation>Startcenter anzeigen …</translation>
    </message>
    <message>
        <source>Open online tutorials ...</source>
        <translation>Online-Tutorials öffnen …</translation>
    </message>
</context>
<context>
    <name>krv::ImageStackImportDialog</name>
    <message>
        <source>%1 x %2 x %3 (%4 bytes)</source>
        <translation>%1 × %2 × %3 (%4 Byte)</translation>
    </message>
</context>
<context>
    <name>krv::ImportedGeometry</name>
    <message>
        <source>The volume has no voxels along %1 (size %2).</source>
        <translation>Das Volumen hat entlang %1 keine Voxel (Größe %2).</translation>
    </message>
    <message>
        <source>The voxel spacing along %1 (%2) is not a positive finite number.</source>
        <translation>Der Voxelabstand entlang %1 (%2) ist keine positive endliche Zahl.</translation>
    </message>
    <message>
        <source>The volume position along %1 (%2) is not a finite number.</source>
        <translation>Die Volumenposition entlang %1 (%2) ist keine endliche Zahl.</translation>
    </message>
    <message>
        <source>The volume along %1 (position %2, spacing %3) lies beyond %4 mm.</source>
        <translation>Das Volumen entlang %1 (Position %2, Abstand %3) reicht über %4 mm hinaus.</translation>
    </message>
    <message>
        <source>The orientation of the volume holds a value that is not a finite number.</source>
        <translation>Die Ausrichtung des Volumens enthält einen Wert, der keine endliche Zahl ist.</translation>
    </message>
    <message>
        <source>The orientation of the volume is degenerate: its axes lie in one plane or on one line.</source>
        <translation>Die Ausrichtung des Volumens ist entartet: seine Achsen liegen in einer Ebene oder auf einer Geraden.</translation>
    </message>
</context>
<context>
    <name>krv::LeftControlPanel</name>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Datasets</source>
        <translation>Datensätze</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Materialien</translation>
    </message>
    <message>
        <source>Segmentations</source>
        <translation>Segmentierungen</translation>
    </message>
    <message>
        <source>3D Models</source>
        <translation>3D-Modelle</translation>
    </message>
    <message>
        <source>Annotations</source>
        <translation>Anmerkungen</translation>
    </message>
</context>
<context>
    <name>krv::MainMenuBar</name>
    <message>
        <source>Presentation Mode</source>
        <translation>Präsentationsmodus</translation>
    </message>
    <message>
        <source>Full Screen Mode</source>
        <translation>Vollbildmodus</translation>
    </message>
    <message>
        <source>Toggle between window and full screen mode</source>
        <translation>Zwischen Fenster- und Vollbildmodus umschalten</translation>
    </message>
</context>
<context>
    <name>krv::ManualCropToolImplementation</name>
    <message>
        <source>No valid clipping box in the 3D view; the crop region is unchanged.</source>
        <translation>Keine gültige Schnittbox in der 3D-Ansicht; der Zuschneidebereich ist unverändert.</translation>
    </message>
</context>
<context>
    <name>krv::ManualCropToolParameterWidget</name>
    <message>
        <source>Intensity Range</source>
        <translation>Intensitätsbereich</translation>
    </message>
    <message>
        <source>Only Intensity Range</source>
        <translation>Nur Intensitätsbereich</translation>
    </message>
    <message>
        <source>Clipping Box</source>
        <translation>Schnittbox</translation>
    </message>
    <message>
        <source>3D Display</source>
        <translation>3D-Darstellung</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensität</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Intensity (inverse)</source>
        <translation>Intensität (invers)</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Inner Range</source>
        <translation>Innerer Bereich</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>Cut Out</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
</context>
<context>
    <name>krv::ManualDatasetCropTool</name>
    <message>
        <source>Trimming Structures ...</source>
        <translation>Strukturen werden zugeschnitten …</translation>
    </message>
</context>
<context>
    <name>krv::ManualDatasetCropToolParameterWidget</name>
    <message>
        <source>Clipping Box</source>
        <translation>Schnittbox</translation>
    </message>
    <message>
        <source>3D Display</source>
        <translation>3D-Darstellung</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensität</translation>
    </message>
    <message>
        <source>Intensity (inverse)</source>
        <translation>Intensität (invers)</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Background Value:</source>
        <translation>Hintergrundwert:</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>Cut Out</source>
        <translation>Ausschneiden</translation>
    </message>
</context>
<context>
    <name>krv::MaskClippingManager</name>
    <message>
        <source>Not enough memory to clip the volume to the masks.</source>
        <translation>Es ist nicht genügend Speicher vorhanden, um das Volumen auf die Masken zu beschneiden.</translation>
    </message>
</context>
<context>
    <name>krv::MaskImportControl</name>
    <message>
        <source>Import Error</source>
        <translation>Importfehler</translation>
    </message>
    <message>
        <source>Cannot import segmentation from file '%1'.</source>
        <translation>Die Segmentierung kann nicht aus der Datei „%1“ importiert werden.</translation>
    </message>
    <message>
        <source>Import Segmentation</source>
        <translation>Segmentierung importieren</translation>
    </message>
    <message>
        <source>File does not contain any segmentations.</source>
        <translation>Die Datei enthält keine Segmentierungen.</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Not enough memory for the label masks.</source>
        <translation>Für die Label-Masken ist nicht genügend Speicher vorhanden.</translation>
    </message>
    <message>
        <source>Only %1 of the %2 labels in '%3' were imported.</source>
        <translation>Nur %1 der %2 Labels in „%3“ wurden importiert.</translation>
    </message>
    <message>
        <source>The setting "import/max_multi_segmentation" allows %1 labels.</source>
        <translation>Die Einstellung „import/max_multi_segmentation“ erlaubt %1 Labels.</translation>
    </message>
    <message numerus="yes">
        <source>The %n label masks of '%1' need about %2 GiB of memory; %3 GiB are free. Importing them may leave too little memory for the program and the computer. Import them anyway?</source>
        <translation>
            <numerusform>Die %n Label-Maske aus „%1“ braucht etwa %2 GiB Speicher; frei sind %3 GiB. Nach dem Import bliebe dem Programm und dem Computer womöglich zu wenig Speicher. Trotzdem importieren?</numerusform>
            <numerusform>Die %n Label-Masken aus „%1“ brauchen etwa %2 GiB Speicher; frei sind %3 GiB. Nach dem Import bliebe dem Programm und dem Computer womöglich zu wenig Speicher. Trotzdem importieren?</numerusform>
        </translation>
    </message>
    <message>
        <source>The setting &quot;Maximum Number of Multi-Segmentations&quot; limits how many labels become masks.</source>
        <translation>Die Einstellung „Maximale Anzahl an Mehrfachsegmentierungen“ begrenzt, wie viele Labels zu Masken werden.</translation>
    </message>
    <message>
        <source>Segmentation is not compatible with current dataset.</source>
        <translation>Die Segmentierung ist nicht mit dem aktuellen Datensatz kompatibel.</translation>
    </message>
</context>
<context>
    <name>krv::MaskVolumeManager</name>
    <message>
        <source>Not enough memory to colour the volume by its masks; it is shown without them.</source>
        <translation>Nicht genügend Speicher, um das Volumen nach seinen Masken einzufärben; es wird ohne sie angezeigt.</translation>
    </message>
</context>
<context>
    <name>krv::MeshImportControl</name>
    <message>
        <source>Import Error</source>
        <translation>Importfehler</translation>
    </message>
    <message>
        <source>Cannot import mesh from file '%1'</source>
        <translation>Das Netz aus der Datei „%1“ kann nicht importiert werden</translation>
    </message>
    <message>
        <source>Import 3D Model</source>
        <translation>3D-Modell importieren</translation>
    </message>
    <message>
        <source>The file format (%1) is not supported.</source>
        <translation>Das Dateiformat (%1) wird nicht unterstützt.</translation>
    </message>
    <message>
        <source>The file holds no faces, lines or points to show.</source>
        <translation>Die Datei enthält keine Flächen, Linien oder Punkte zum Anzeigen.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Some warnings occurred during import of '%1'</source>
        <translation>Beim Import von „%1“ sind Warnungen aufgetreten</translation>
    </message>
    <message>
        <source>The file is not a 3D model.</source>
        <translation>Die Datei ist kein 3D-Modell.</translation>
    </message>
    <message>
        <source>No case is open to take the 3D model.</source>
        <translation>Es ist kein Projekt geöffnet, das das 3D-Modell aufnehmen kann.</translation>
    </message>
</context>
<context>
    <name>krv::MeshImporter</name>
    <message>
        <source>Unknown Error %1</source>
        <translation>Unbekannter Fehler %1</translation>
    </message>
</context>
<context>
    <name>krv::MeshTransformTool</name>
    <message>
        <source>The transformation matrix cannot be applied: it must be invertible, with the last row 0 0 0 1.</source>
        <translation>Die Transformationsmatrix kann nicht angewendet werden: Sie muss invertierbar sein und als letzte Zeile 0 0 0 1 haben.</translation>
    </message>
</context>
<context>
    <name>krv::MeshTransformToolWidget</name>
    <message>
        <source>Transformation Matrix</source>
        <comment>Headline of the matrix table view</comment>
        <translation>Transformationsmatrix</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Controls the opacity of the 3D model in this tool.</source>
        <translation>Steuert die Deckkraft des 3D-Modells in diesem Werkzeug.</translation>
    </message>
    <message>
        <source>Reset to Identity Matrix</source>
        <comment>Load identity matrix</comment>
        <translation>Auf Einheitsmatrix zurücksetzen</translation>
    </message>
    <message>
        <source>Reset to Initial Matrix</source>
        <comment>Load matrix from start of the tool</comment>
        <translation>Auf Anfangsmatrix zurücksetzen</translation>
    </message>
</context>
<context>
    <name>krv::MultimediaExportControl</name>
    <message>
        <source>Picture export cancelled, nothing written to %1</source>
        <translation>Export der Bilder abgebrochen, nichts nach %1 geschrieben</translation>
    </message>
    <message>
        <source>Picture export failed: %1 of %2 pictures saved in %3</source>
        <translation>Export der Bilder fehlgeschlagen: %1 von %2 Bildern in %3 gespeichert</translation>
    </message>
    <message>
        <source>Picture export failed, nothing written to %1</source>
        <translation>Export der Bilder fehlgeschlagen, nichts nach %1 geschrieben</translation>
    </message>
    <message>
        <source>Video export cancelled, nothing written to %1</source>
        <translation>Export des Videos abgebrochen, nichts nach %1 geschrieben</translation>
    </message>
    <message>
        <source>Video export failed, nothing written to %1</source>
        <translation>Export des Videos fehlgeschlagen, nichts nach %1 geschrieben</translation>
    </message>
    <message>
        <source>%1 could not be saved: %2</source>
        <translation>%1 konnte nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>The chosen snapshots are no longer in the project.</source>
        <translation>Die gewählten Schnappschüsse sind nicht mehr im Projekt vorhanden.</translation>
    </message>
    <message>
        <source>Choose at least one snapshot to export as pictures.</source>
        <translation>Wählen Sie mindestens einen Schnappschuss für den Export als Bilder.</translation>
    </message>
    <message>
        <source>Pictures of %1 x %2 pixels cannot be exported.</source>
        <translation>Bilder mit %1 × %2 Pixeln können nicht exportiert werden.</translation>
    </message>
    <message>
        <source>Exporting Screenshots ...</source>
        <translation>Bildschirmfotos werden exportiert …</translation>
    </message>
    <message>
        <source>Choose at least two snapshots to export as a video.</source>
        <translation>Wählen Sie mindestens zwei Schnappschüsse für den Export als Video.</translation>
    </message>
    <message>
        <source>The video must last longer than 0 seconds.</source>
        <translation>Das Video muss länger als 0 Sekunden dauern.</translation>
    </message>
    <message>
        <source>No video encoder is available for %1.</source>
        <translation>Für %1 ist kein Video-Encoder verfügbar.</translation>
    </message>
    <message>
        <source>A video of %1 x %2 pixels cannot be exported; at most %3 pixels per side are possible.</source>
        <translation>Ein Video mit %1 × %2 Pixeln kann nicht exportiert werden; möglich sind höchstens %3 Pixel pro Seite.</translation>
    </message>
    <message>
        <source>Exporting Video ...</source>
        <translation>Video wird exportiert …</translation>
    </message>
    <message>
        <source>The snapshots could not be recorded.</source>
        <translation>Die Schnappschüsse konnten nicht aufgenommen werden.</translation>
    </message>
    <message>
        <source>%1 pictures saved in %2</source>
        <translation>%1 Bilder in %2 gespeichert</translation>
    </message>
    <message>
        <source>Video saved as %1</source>
        <translation>Video als %1 gespeichert</translation>
    </message>
    <message>
        <source>The video cannot be saved as %1: its folder does not exist or cannot be written.</source>
        <translation>Das Video kann nicht als %1 gespeichert werden: Sein Ordner existiert nicht oder ist nicht beschreibbar.</translation>
    </message>
</context>
<context>
    <name>krv::NavigationMenu</name>
    <message>
        <source>Control</source>
        <translation>Steuerung</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Objekt</translation>
    </message>
    <message>
        <source>Enable Object Control</source>
        <translation>Objektsteuerung aktivieren</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Enable Camera Control</source>
        <translation>Kamerasteuerung aktivieren</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Enable Contrast Control</source>
        <translation>Kontraststeuerung aktivieren</translation>
    </message>
    <message>
        <source>Synchronize 2D and 3D Contrast</source>
        <translation>2D- und 3D-Kontrast synchronisieren</translation>
    </message>
</context>
<context>
    <name>krv::NormalMappingMode</name>
    <message>
        <source>Normal mapping</source>
        <translation>Normal-Mapping</translation>
    </message>
    <message>
        <source>No normal mapping</source>
        <translation>Kein Normal-Mapping</translation>
    </message>
</context>
<context>
    <name>krv::ProjectMenu</name>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Letzte Dateien</translation>
    </message>
    <message>
        <source>Show Start Center ...</source>
        <translation>Startcenter anzeigen …</translation>
    </message>
    <message>
        <source>Project Collection ...</source>
        <translation>Projektsammlung …</translation>
    </message>
    <message>
        <source>Project Collection</source>
        <translation>Projektsammlung</translation>
    </message>
    <message>
        <source>DICOM Collection ...</source>
        <translation>DICOM-Sammlung …</translation>
    </message>
    <message>
        <source>New ...</source>
        <translation>Neu …</translation>
    </message>
    <message>
        <source>Open ...</source>
        <translation>Öffnen …</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>Save Project As ...</source>
        <translation>Projekt speichern unter …</translation>
    </message>
    <message>
        <source>Export Project ...</source>
        <translation>Projekt exportieren …</translation>
    </message>
    <message>
        <source>Properties ...</source>
        <translation>Eigenschaften …</translation>
    </message>
    <message>
        <source>Close Project</source>
        <translation>Projekt schließen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>krv::RecentFilesMenu</name>
    <message>
        <source>Not a File</source>
        <translation>Keine Datei</translation>
    </message>
    <message>
        <source>The selected entry is a folder or a device, not a file: it cannot be opened.</source>
        <translation>Der ausgewählte Eintrag ist ein Ordner oder ein Gerät, keine Datei: Er kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>File Not Found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>The selected file was deleted or moved to another directory.</source>
        <translation>Die ausgewählte Datei wurde gelöscht oder in ein anderes Verzeichnis verschoben.</translation>
    </message>
</context>
<context>
    <name>krv::ScreenshotWriter</name>
    <message>
        <source>Can not write to file '%1'.</source>
        <translation>In die Datei „%1“ kann nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>krv::SettingsMenu</name>
    <message>
        <source>Show Projects</source>
        <translation>Projekte anzeigen</translation>
    </message>
    <message>
        <source>Show Datasets</source>
        <translation>Datensätze anzeigen</translation>
    </message>
    <message>
        <source>Show Materials</source>
        <translation>Materialien anzeigen</translation>
    </message>
    <message>
        <source>Show Segmentations</source>
        <translation>Segmentierungen anzeigen</translation>
    </message>
    <message>
        <source>Show 3D Models</source>
        <translation>3D-Modelle anzeigen</translation>
    </message>
    <message>
        <source>Show Annotations</source>
        <translation>Anmerkungen anzeigen</translation>
    </message>
    <message>
        <source>Show Snapshots</source>
        <translation>Snapshots anzeigen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Settings ...</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Full Screen Mode</source>
        <translation>Vollbildmodus</translation>
    </message>
    <message>
        <source>Presentation Mode</source>
        <translation>Präsentationsmodus</translation>
    </message>
    <message>
        <source>Show Data Bar</source>
        <translation>Datenleiste anzeigen</translation>
    </message>
    <message>
        <source>Show Tool Bar</source>
        <translation>Werkzeugleiste anzeigen</translation>
    </message>
    <message>
        <source>Show Top Bar Labels</source>
        <translation>Beschriftungen der oberen Leiste anzeigen</translation>
    </message>
    <message>
        <source>Show Keys</source>
        <translation>Tasten anzeigen</translation>
    </message>
</context>
<context>
    <name>krv::SnapshotControlPanel</name>
    <message>
        <source>Add a snapshot</source>
        <translation>Schnappschuss hinzufügen</translation>
    </message>
    <message>
        <source>Snapshots</source>
        <translation>Schnappschüsse</translation>
    </message>
    <message>
        <source>Animate 3D Models</source>
        <translation>3D-Modelle animieren</translation>
    </message>
    <message>
        <source>Play snapshots</source>
        <translation>Schnappschüsse abspielen</translation>
    </message>
    <message>
        <source>Export snapshots as pictures or a video</source>
        <translation>Schnappschüsse als Bilder oder Video exportieren</translation>
    </message>
    <message>
        <source>Animation step duration in seconds</source>
        <translation>Dauer eines Animationsschritts in Sekunden</translation>
    </message>
</context>
<context>
    <name>krv::SnapshotToolWidget</name>
    <message>
        <source>Delete this snapshot</source>
        <translation>Diesen Schnappschuss löschen</translation>
    </message>
</context>
<context>
    <name>krv::StructureImporter</name>
    <message>
        <source>Importing ...</source>
        <translation>Wird importiert …</translation>
    </message>
</context>
<context>
    <name>krv::ToolPanel::SectionPanel</name>
    <message>
        <source>Hide the %1 tools</source>
        <translation>Werkzeuge „%1“ ausblenden</translation>
    </message>
    <message>
        <source>Show the %1 tools</source>
        <translation>Werkzeuge „%1“ anzeigen</translation>
    </message>
</context>
<context>
    <name>krv::ToolResultProcessor</name>
    <message>
        <source>Tool Result</source>
        <translation>Werkzeugergebnis</translation>
    </message>
    <message>
        <source>Image Annotation</source>
        <translation>Bildanmerkung</translation>
    </message>
    <message>
        <source>The picture size %1 x %2 cannot be used; the picture is stored at %3 x %4 pixels.</source>
        <translation>Die Bildgröße %1 × %2 kann nicht verwendet werden; das Bild wird mit %3 × %4 Pixeln gespeichert.</translation>
    </message>
</context>
<context>
    <name>krv::TopToolBar</name>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>Steuerung</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>Schnittbox</translation>
    </message>
    <message>
        <source>Planes</source>
        <translation>Ebenen</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Schnappschuss</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Hide Data Bar</source>
        <translation>Datenleiste ausblenden</translation>
    </message>
    <message>
        <source>Force Control Modifier</source>
        <translation>Strg-Taste erzwingen</translation>
    </message>
    <message>
        <source>Force Shift Modifier</source>
        <translation>Umschalttaste erzwingen</translation>
    </message>
    <message>
        <source>Force Left Mouse Button</source>
        <translation>Linke Maustaste erzwingen</translation>
    </message>
    <message>
        <source>Force Middle Mouse Button</source>
        <translation>Mittlere Maustaste erzwingen</translation>
    </message>
    <message>
        <source>Force Right Mouse Button</source>
        <translation>Rechte Maustaste erzwingen</translation>
    </message>
    <message>
        <source>Hide Tool Bar</source>
        <translation>Werkzeugleiste ausblenden</translation>
    </message>
</context>
<context>
    <name>krv::ViewMenu</name>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Reset Views</source>
        <translation>Ansichten zurücksetzen</translation>
    </message>
    <message>
        <source>Reset 3D Perspective</source>
        <translation>3D-Perspektive zurücksetzen</translation>
    </message>
    <message>
        <source>Restore Last Snapshot</source>
        <translation>Letzten Schnappschuss wiederherstellen</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>Maximize 2D (Dataset)</source>
        <translation>2D maximieren (Datensatz)</translation>
    </message>
    <message>
        <source>Maximize 2D View (Dataset)</source>
        <translation>2D-Ansicht maximieren (Datensatz)</translation>
    </message>
    <message>
        <source>Horizontal Split</source>
        <translation>Horizontal geteilt</translation>
    </message>
    <message>
        <source>Split View Horizontally</source>
        <translation>Ansicht horizontal teilen</translation>
    </message>
    <message>
        <source>Vertical Split</source>
        <translation>Vertikal geteilt</translation>
    </message>
    <message>
        <source>Split View Vertically</source>
        <translation>Ansicht vertikal teilen</translation>
    </message>
    <message>
        <source>Split 2×2</source>
        <translation>2×2 geteilt</translation>
    </message>
    <message>
        <source>Split View 2×2</source>
        <translation>Ansicht 2×2 teilen</translation>
    </message>
    <message>
        <source>1-3 Split (2D)</source>
        <translation>1-3 geteilt (2D)</translation>
    </message>
    <message>
        <source>Split View 1-3 (2D)</source>
        <translation>Ansicht 1-3 teilen (2D)</translation>
    </message>
    <message>
        <source>1-3 Split (3D)</source>
        <translation>1-3 geteilt (3D)</translation>
    </message>
    <message>
        <source>Split View 1-3 (3D)</source>
        <translation>Ansicht 1-3 teilen (3D)</translation>
    </message>
    <message>
        <source>Maximize 3D (World)</source>
        <translation>3D maximieren (Welt)</translation>
    </message>
    <message>
        <source>Maximize 3D View (World)</source>
        <translation>3D-Ansicht maximieren (Welt)</translation>
    </message>
    <message>
        <source>2D</source>
        <translation>2D</translation>
    </message>
    <message>
        <source>XY</source>
        <translation>XY</translation>
    </message>
    <message>
        <source>X -Y</source>
        <translation>X -Y</translation>
    </message>
    <message>
        <source>XZ</source>
        <translation>XZ</translation>
    </message>
    <message>
        <source>YZ</source>
        <translation>YZ</translation>
    </message>
    <message>
        <source>Free Plane 1</source>
        <translation>Freie Ebene 1</translation>
    </message>
    <message>
        <source>Free Plane 2</source>
        <translation>Freie Ebene 2</translation>
    </message>
    <message>
        <source>Clipping Box</source>
        <translation>Schnittbox</translation>
    </message>
    <message>
        <source>Show Clipping Box</source>
        <translation>Schnittbox anzeigen</translation>
    </message>
    <message>
        <source>XY Plane (3D)</source>
        <translation>XY-Ebene (3D)</translation>
    </message>
    <message>
        <source>Show XY Plane (3D)</source>
        <translation>XY-Ebene anzeigen (3D)</translation>
    </message>
    <message>
        <source>XZ Plane (3D)</source>
        <translation>XZ-Ebene (3D)</translation>
    </message>
    <message>
        <source>Show XZ Plane (3D)</source>
        <translation>XZ-Ebene anzeigen (3D)</translation>
    </message>
    <message>
        <source>YZ Plane (3D)</source>
        <translation>YZ-Ebene (3D)</translation>
    </message>
    <message>
        <source>Show YZ Plane (3D)</source>
        <translation>YZ-Ebene anzeigen (3D)</translation>
    </message>
    <message>
        <source>Free Plane 1 (3D)</source>
        <translation>Freie Ebene 1 (3D)</translation>
    </message>
    <message>
        <source>Show Free Plane 1 (3D)</source>
        <translation>Freie Ebene 1 anzeigen (3D)</translation>
    </message>
    <message>
        <source>Free Plane 2 (3D)</source>
        <translation>Freie Ebene 2 (3D)</translation>
    </message>
    <message>
        <source>Show Free Plane 2 (3D)</source>
        <translation>Freie Ebene 2 anzeigen (3D)</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Dataset Information</source>
        <translation>Datensatzinformationen</translation>
    </message>
    <message>
        <source>Show Annotations</source>
        <translation>Anmerkungen anzeigen</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>3D Coordinate System</source>
        <translation>3D-Koordinatensystem</translation>
    </message>
    <message>
        <source>Crosshairs</source>
        <translation>Fadenkreuz</translation>
    </message>
    <message>
        <source>Show Crosshairs</source>
        <translation>Fadenkreuz anzeigen</translation>
    </message>
    <message>
        <source>Bounding Box</source>
        <translation>Begrenzungsrahmen</translation>
    </message>
    <message>
        <source>Show Bounding Box</source>
        <translation>Begrenzungsrahmen anzeigen</translation>
    </message>
    <message>
        <source>Volume Renderer</source>
        <translation>Volumenrendering</translation>
    </message>
    <message>
        <source>Show Volume Renderer</source>
        <translation>Volumenrendering anzeigen</translation>
    </message>
    <message>
        <source>Stereoscopic View</source>
        <translation>Stereoskopische Ansicht</translation>
    </message>
    <message>
        <source>Enable Stereoscopic View</source>
        <translation>Stereoskopische Ansicht aktivieren</translation>
    </message>
</context>
<context>
    <name>krv::ViewStateControl</name>
    <message>
        <source>Hide Data Bar</source>
        <translation>Datenleiste ausblenden</translation>
    </message>
    <message>
        <source>Show Data Bar</source>
        <translation>Datenleiste anzeigen</translation>
    </message>
    <message>
        <source>Hide Tool Bar</source>
        <translation>Werkzeugleiste ausblenden</translation>
    </message>
    <message>
        <source>Show Tool Bar</source>
        <translation>Werkzeugleiste anzeigen</translation>
    </message>
    <message>
        <source>Window Mode</source>
        <translation>Fenstermodus</translation>
    </message>
    <message>
        <source>Full Screen Mode</source>
        <translation>Vollbildmodus</translation>
    </message>
</context>
<context>
    <name>krv::VolumeRenderModule</name>
    <message>
        <source>The volume is larger than the graphics card's 3D textures; it is drawn by the CPU ray caster.</source>
        <translation>Das Volumen ist größer als die 3D-Texturen der Grafikkarte; es wird mit Ray Casting (CPU) dargestellt.</translation>
    </message>
</context>
<context>
    <name>krv::VtiImporter</name>
    <message>
        <source>Conversion error while loading %1</source>
        <translation>Umwandlungsfehler beim Laden von %1</translation>
    </message>
    <message>
        <source>'%1 = %2' unsupported</source>
        <translation>„%1 = %2“ wird nicht unterstützt</translation>
    </message>
</context>
<context>
    <name>krv::VtpImporter</name>
    <message>
        <source>VTK Polydata (*.vtp)</source>
        <translation>VTK-Polydaten (*.vtp)</translation>
    </message>
</context>
<context>
    <name>krv::frames</name>
    <message>
        <source>-- FAILED to get output data for slice %1</source>
        <translation>-- FEHLGESCHLAGEN: Die Ausgabedaten für Schicht %1 konnten nicht ermittelt werden</translation>
    </message>
</context>
<context>
    <name>krv::DcmTiffSerialization</name>
    <message>
        <source>-- TIF size: %1 x %2 x %3, %4 data</source>
        <translation>-- TIF-Größe: %1 × %2 × %3, Datentyp %4</translation>
    </message>
    <message>
        <source>-- DCM size: %1 x %2 x %3</source>
        <translation>-- DCM-Größe: %1 × %2 × %3</translation>
    </message>
    <message>
        <source>-- origin:  [%1 %2 %3]</source>
        <translation>-- Ursprung: [%1 %2 %3]</translation>
    </message>
    <message>
        <source>-- spacing: [%1 %2 %3]</source>
        <translation>-- Abstand:  [%1 %2 %3]</translation>
    </message>
    <message>
        <source>-- rotation: [%1 %2 %3]
             [%4 %5 %6]
             [%7 %8 %9]</source>
        <translation>-- Rotation: [%1 %2 %3]
             [%4 %5 %6]
             [%7 %8 %9]</translation>
    </message>
    <message>
        <source>-- LUT:      '*' %1 '+' %2</source>
        <translation>-- LUT:      '*' %1 '+' %2</translation>
    </message>
    <message>
        <source>-- failed to read LUT values from DICOM header</source>
        <translation>-- LUT-Werte konnten nicht aus dem DICOM-Header gelesen werden</translation>
    </message>
    <message>
        <source>-- OK: Successfully loaded DICOM+TIFF image data</source>
        <translation>-- OK: DICOM+TIFF-Bilddaten erfolgreich geladen</translation>
    </message>
    <message>
        <source>without dataset to write</source>
        <translation>kein Datensatz zum Schreiben</translation>
    </message>
    <message>
        <source>failed to create DcmDataset</source>
        <translation>DcmDataset konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>failed to write DCM file %1 to stream</source>
        <translation>DCM-Datei %1 konnte nicht in den Datenstrom geschrieben werden</translation>
    </message>
    <message>
        <source>failed to write TIFF file</source>
        <translation>TIFF-Datei konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>failed to copy TIFF stream</source>
        <translation>TIFF-Datenstrom konnte nicht kopiert werden</translation>
    </message>
    <message>
        <source>Loading DICOM+TIFF image data from %1 ...</source>
        <translation>DICOM+TIFF-Bilddaten werden aus %1 geladen …</translation>
    </message>
    <message>
        <source>-- Unknown file extension %1, assuming DICOM content</source>
        <translation>-- Unbekannte Dateiendung %1, DICOM-Inhalt wird angenommen</translation>
    </message>
    <message>
        <source>-- FAILED: %1 is not a DICOM file</source>
        <translation>-- FEHLER: %1 ist keine DICOM-Datei</translation>
    </message>
    <message>
        <source>-- FAILED to read DICOM data from %1</source>
        <translation>-- FEHLER: DICOM-Daten konnten nicht aus %1 gelesen werden</translation>
    </message>
    <message>
        <source>-- FAILED to get DICOM data from %1</source>
        <translation>-- FEHLER: DICOM-Daten konnten nicht aus %1 abgerufen werden</translation>
    </message>
    <message>
        <source>-- FAILED to read TIFF component from %1</source>
        <translation>-- FEHLER: TIFF-Teil konnte nicht aus %1 gelesen werden</translation>
    </message>
</context>
<context>
    <name>PropertyWindow</name>
    <message>
        <source>Dataset:</source>
        <translation>Datensatz:</translation>
    </message>
    <message>
        <source>Name of the (first) file</source>
        <translation>Name der (ersten) Datei</translation>
    </message>
    <message>
        <source>Min.</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>Max.</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>Anonymize</source>
        <translation>Anonymisieren</translation>
    </message>
    <message>
        <source>Voxel Size:</source>
        <translation>Voxelgröße:</translation>
    </message>
    <message>
        <source>Origin:</source>
        <translation>Ursprung:</translation>
    </message>
    <message>
        <source>World Matrix:</source>
        <translation>Weltmatrix:</translation>
    </message>
    <message>
        <source>(mm)</source>
        <translation>(mm)</translation>
    </message>
</context>
<context>
    <name>krv::DatasetPropertyDialog</name>
    <message>
        <source>Dataset Properties</source>
        <translation>Datensatzeigenschaften</translation>
    </message>
    <message>
        <source>There is a possibility that only a limited anonymization can be performed for this dataset. The anonymization might not remove all personally identifiable data and the resulting dataset might no longer conform to the DICOM standard. Do you want to continue?</source>
        <translation>Für diesen Datensatz ist möglicherweise nur eine eingeschränkte Anonymisierung möglich. Die Anonymisierung entfernt eventuell nicht alle personenbezogenen Daten, und der entstehende Datensatz entspricht möglicherweise nicht mehr dem DICOM-Standard. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>An error occured during anonymization.</source>
        <translation>Bei der Anonymisierung ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>n/a</source>
        <translation>k. A.</translation>
    </message>
</context>
<context>
    <name>NewDatasetDialog</name>
    <message>
        <source>Create Dataset</source>
        <translation>Datensatz erstellen</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Element Type:</source>
        <translation>Elementtyp:</translation>
    </message>
    <message>
        <source>Element Value:</source>
        <translation>Elementwert:</translation>
    </message>
    <message>
        <source>Voxel Count:</source>
        <translation>Voxelanzahl:</translation>
    </message>
    <message>
        <source>Voxel Size:</source>
        <translation>Voxelgröße:</translation>
    </message>
    <message>
        <source>Dataset 1</source>
        <translation>Datensatz 1</translation>
    </message>
    <message>
        <source>Dataset Size: %1 bytes</source>
        <translation>Datensatzgröße: %1 Byte</translation>
    </message>
</context>
<context>
    <name>ProjectPropertyWindow</name>
    <message>
        <source>Project Properties</source>
        <translation>Projekteigenschaften</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Project:</source>
        <translation>Projekt:</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Short Description:</source>
        <translation>Kurzbeschreibung:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Uhrzeit:</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Autor:</translation>
    </message>
    <message>
        <source>Organisation:</source>
        <translation>Organisation:</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>n/a</source>
        <translation>k. A.</translation>
    </message>
</context>
<context>
    <name>WorldMatrixManipulation</name>
    <message>
        <source>Axis:</source>
        <translation>Achse:</translation>
    </message>
    <message>
        <source>X-Axis</source>
        <translation>X-Achse</translation>
    </message>
    <message>
        <source>Y-Axis</source>
        <translation>Y-Achse</translation>
    </message>
    <message>
        <source>Z-Axis</source>
        <translation>Z-Achse</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>AnnotationImageWidget</name>
    <message>
        <source>Picture too large</source>
        <translation>Bild zu groß</translation>
    </message>
    <message>
        <source>The picture has more than %1 pixels and cannot be kept in the project.</source>
        <translation>Das Bild hat mehr als %1 Pixel und kann nicht im Projekt gespeichert werden.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Point of interest:</source>
        <translation>Bezugspunkt:</translation>
    </message>
    <message>
        <source>Image position:</source>
        <translation>Bildposition:</translation>
    </message>
    <message>
        <source>Show Connecting Line</source>
        <translation>Verbindungslinie anzeigen</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Keep Aspect Ratio</source>
        <translation>Seitenverhältnis beibehalten</translation>
    </message>
    <message>
        <source>Load Image</source>
        <translation>Bild laden</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Above Image</source>
        <translation>Über dem Bild</translation>
    </message>
    <message>
        <source>Below Image</source>
        <translation>Unter dem Bild</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>AngleMeasurementForm</name>
    <message>
        <source>Measurements</source>
        <translation>Messungen</translation>
    </message>
    <message>
        <source>Angle:</source>
        <translation>Winkel:</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Next Measurement</source>
        <translation>Nächste Messung</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>AnnotationStatisticsToolWidget</name>
    <message>
        <source>There are no annotations in the input group that are suitable for analysis.</source>
        <translation>Die Eingangsgruppe enthält keine Anmerkungen, die sich für die Analyse eignen.</translation>
    </message>
    <message>
        <source>Export Table</source>
        <translation>Tabelle exportieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Data Export</source>
        <translation>Datenexport</translation>
    </message>
    <message>
        <source>The table was not exported: "%1" is no name of a text, Markdown, CSV or PDF file.</source>
        <translation>Die Tabelle wurde nicht exportiert: „%1“ ist kein Name einer Text-, Markdown-, CSV- oder PDF-Datei.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>DistanceMeasurementForm</name>
    <message>
        <source>Measurements</source>
        <translation>Messungen</translation>
    </message>
    <message>
        <source>Length:</source>
        <translation>Länge:</translation>
    </message>
    <message>
        <source>Total Length:</source>
        <translation>Gesamtlänge:</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Connected Measurement</source>
        <translation>Verbundene Messung</translation>
    </message>
    <message>
        <source>Close Connected Measurement</source>
        <translation>Verbundene Messung schließen</translation>
    </message>
    <message>
        <source>Next Measurement</source>
        <translation>Nächste Messung</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>AnnotationStatisticsTool</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Einheit</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Count:</source>
        <translation>Anzahl:</translation>
    </message>
    <message>
        <source>Minimum:</source>
        <translation>Minimum:</translation>
    </message>
    <message>
        <source>Average:</source>
        <translation>Mittelwert:</translation>
    </message>
    <message>
        <source>Maximum:</source>
        <translation>Maximum:</translation>
    </message>
    <message>
        <source>Table saved as %1</source>
        <translation>Tabelle als %1 gespeichert</translation>
    </message>
</context>
</TS>
