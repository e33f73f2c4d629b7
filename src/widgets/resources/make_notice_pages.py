#!/usr/bin/python3
"""Writes the notice pages the acknowledgements dialog shows and lists them,
with the licence text, in licenses.qrc.

One page per library this build links. The library licences are English
texts, so most German notice pages are left out on purpose: the dialog falls
back to the English page when the German folder lacks one."""

import html
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# file stem, name, licence, holder, web site, Debian package whose copyright file holds the full text
LIBRARIES = [
    ("boost", "Boost C++ Libraries", "Boost Software License 1.0", "the Boost authors", "https://www.boost.org/", "libboost1.74-dev"),
    ("cgal", "CGAL", "GNU LGPL 3 / GPL 3 (per package)", "the CGAL project", "https://www.cgal.org/", "libcgal-dev"),
    ("dcmtk", "DCMTK", "BSD 3-clause", "OFFIS e.V. and others", "https://dicom.offis.de/dcmtk", "libdcmtk-dev"),
    ("ffmpeg", "FFmpeg (libavcodec)", "GNU LGPL 2.1 or later", "the FFmpeg developers", "https://ffmpeg.org/", "libavcodec-dev"),
    ("libpng", "libpng", "PNG Reference Library License 2", "the PNG Reference Library authors", "http://www.libpng.org/pub/png/libpng.html", "libpng-dev"),
    ("libtiff", "LibTIFF", "libtiff licence (BSD-like)", "Sam Leffler and Silicon Graphics, Inc.", "https://libtiff.gitlab.io/libtiff/", "libtiff-dev"),
    ("oce", "Open CASCADE Technology", "GNU LGPL 2.1 with the Open CASCADE exception", "Open CASCADE SAS", "https://dev.opencascade.org/", "libocct-data-exchange-dev"),
    ("opencv", "OpenCV", "Apache License 2.0", "the OpenCV authors", "https://opencv.org/", "libopencv-dev"),
    ("openjpeg", "OpenJPEG", "BSD 2-clause", "the OpenJPEG authors", "https://www.openjpeg.org/", "libopenjp2-7-dev"),
    ("openssl", "OpenSSL", "Apache License 2.0", "the OpenSSL Project Authors", "https://www.openssl.org/", "libssl-dev"),
    ("qt", "Qt 5", "GNU LGPL 3", "The Qt Company Ltd. and other contributors", "https://www.qt.io/", "qtbase5-dev"),
    ("vtk", "VTK, the Visualization Toolkit", "BSD 3-clause", "Ken Martin, Will Schroeder, Bill Lorensen", "https://vtk.org/", "libvtk9-dev"),
    ("xerces", "Xerces-C++", "Apache License 2.0", "The Apache Software Foundation", "https://xerces.apache.org/xerces-c/", "libxerces-c-dev"),
    ("zlib", "zlib", "zlib licence", "Jean-loup Gailly and Mark Adler", "https://zlib.net/", "zlib1g-dev"),
]

# Pages that exist in German as well.
GERMAN = {"qt"}

TEXT = {
    "en": {
        "title": "Acknowledgements",
        "intro": "Quorvane is built on the following libraries. We thank their authors. Choose a library to read its notice.",
        "uses": "Quorvane uses {name}, copyright {holder}, under the {licence}.",
        "full": "The full licence text is installed with the Debian package <code>{pkg}</code> in <code>/usr/share/doc/{pkg}/copyright</code>.",
        "site": "Web site",
        "back": "Back to the overview",
        "exception": "The Open CASCADE exception allows Quorvane to use the library's header files, templates and inline functions without the resulting work falling under the LGPL.",
        "license_title": "Quorvane End-User License Agreement",
        "license": [
            "This agreement is between you and Harvelt for the use of Quorvane.",
            "1. Use. You may install and use Quorvane on any number of computers for research, teaching and evaluation.",
            "2. Not a medical device. This edition is not certified as a medical device. Do not base diagnosis or treatment on it.",
            "3. Third-party libraries. Quorvane contains libraries of other authors under their own licences; see Help, Acknowledgements.",
            "4. No warranty. Quorvane is provided as is, without any warranty, to the extent permitted by law.",
            "5. Feedback. If you send the feedback survey, your answers, the product name, version, language and operating system are transmitted; nothing else.",
        ],
    },
    "de": {
        "title": "Danksagung",
        "intro": "Quorvane baut auf den folgenden Bibliotheken auf. Wir danken ihren Autoren. Wählen Sie eine Bibliothek, um ihren Hinweis zu lesen.",
        "uses": "Quorvane verwendet {name}, Copyright {holder}, unter der {licence}.",
        "full": "Der vollständige Lizenztext wird mit dem Debian-Paket <code>{pkg}</code> in <code>/usr/share/doc/{pkg}/copyright</code> installiert.",
        "site": "Webseite",
        "back": "Zurück zur Übersicht",
        "license_title": "Quorvane Endbenutzer-Lizenzvertrag",
        "license": [
            "Dieser Vertrag regelt zwischen Ihnen und Harvelt die Nutzung von Quorvane.",
            "1. Nutzung. Sie dürfen Quorvane auf beliebig vielen Rechnern für Forschung, Lehre und Erprobung installieren und nutzen.",
            "2. Kein Medizinprodukt. Diese Ausgabe ist nicht als Medizinprodukt zertifiziert. Stützen Sie keine Diagnose oder Behandlung darauf.",
            "3. Bibliotheken Dritter. Quorvane enthält Bibliotheken anderer Autoren unter deren eigenen Lizenzen; siehe Hilfe, Danksagung.",
            "4. Keine Gewährleistung. Quorvane wird ohne jede Gewährleistung bereitgestellt, soweit gesetzlich zulässig.",
            "5. Rückmeldung. Wenn Sie die Umfrage senden, werden Ihre Antworten, Produktname, Version, Sprache und Betriebssystem übertragen, sonst nichts.",
        ],
    },
}


def page(lang, title, body):
    return ("<!DOCTYPE html>\n<html lang=\"%s\"><head><meta charset=\"utf-8\"><title>%s</title></head>\n<body>\n"
            "<h2>%s</h2>\n%s\n</body></html>\n" % (lang, html.escape(title), html.escape(title), body))


def write(rel, text, files):
    path = os.path.join(HERE, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    files.append(rel)


def main():
    files = []
    for lang, t in TEXT.items():
        items = "".join("<li><a href=\"%s_license.html\">%s</a> &mdash; %s (<a href=\"%s\">%s</a>)</li>\n"
                        % (stem, html.escape(name), html.escape(lic), site, t["site"])
                        for stem, name, lic, _, site, _ in LIBRARIES)
        write(f"licenses/{lang}/overview.html",
              page(lang, t["title"], "<p>%s</p>\n<ul>\n%s</ul>" % (html.escape(t["intro"]), items)), files)
        for stem, name, lic, holder, site, pkg in LIBRARIES:
            if lang == "de" and stem not in GERMAN:
                continue
            body = "<p>%s</p>\n<p>%s</p>\n<p><a href=\"%s\">%s</a></p>\n" % (
                html.escape(t["uses"].format(name=name, holder=holder, licence=lic)), t["full"].format(pkg=pkg),
                site, t["site"])
            if stem == "oce":
                body += "<p><a href=\"oce_license_exception.html\">Open CASCADE exception</a></p>\n"
            body += "<p><a href=\"overview.html\">%s</a></p>" % t["back"]
            write(f"licenses/{lang}/{stem}_license.html", page(lang, name, body), files)
        if lang == "en":
            write("licenses/en/oce_license_exception.html",
                  page(lang, "Open CASCADE exception", "<p>%s</p>\n<p><a href=\"oce_license.html\">%s</a></p>"
                       % (html.escape(t["exception"]), "Open CASCADE Technology")), files)
        write(f"licenses/{lang}/quorvane_license.html",
              page(lang, t["license_title"], "\n".join("<p>%s</p>" % html.escape(p) for p in t["license"])), files)
    with open(os.path.join(HERE, "licenses.qrc"), "w") as qrc:
        qrc.write("<RCC>\n  <qresource prefix=\"/\">\n")
        for rel in files:
            qrc.write(f"    <file>{rel}</file>\n")
        qrc.write("  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
