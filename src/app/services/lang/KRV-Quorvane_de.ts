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
</context>
<context>
    <name>KRV_WaitDialog</name>
    <message>
        <source>Not all running tasks could be cancelled. Please wait for the remaining ones to finish.</source>
        <translation>Nicht alle laufenden Aufgaben konnten abgebrochen werden. Bitte warten Sie, bis die übrigen Aufgaben beendet sind.</translation>
    </message>
</context>
<context>
    <name>KRV_ColorDialog</name>
    <message>
        <source>Choose Color...</source>
        <translation>Farbe wählen ...</translation>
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
</context>
<context>
    <name>ManualWindowLevelDialog</name>
    <message>
        <source>Manual Window/Level Dialog</source>
        <translation>Manuelle Fensterung</translation>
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
</context>
</TS>
