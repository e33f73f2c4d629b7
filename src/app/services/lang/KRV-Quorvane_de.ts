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
        <source>Cannot load language file for &quot;%1&quot;</source>
        <translation>Sprachdatei für &quot;%1&quot; kann nicht geladen werden</translation>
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
</context>
<context>
    <name>PACSSettingsForm</name>
    <message>
        <source>###PacsSettingsPageTitle</source>
        <translation>PACS</translation>
    </message>
</context>
<context>
    <name>ProxySettingsForm</name>
    <message>
        <source>###ProxySettingsPageTitle</source>
        <translation>Netzwerk</translation>
    </message>
</context>
</TS>
