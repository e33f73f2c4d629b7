/*
 * Parses OBJ text line by line into points, attributes and cells, then assembles them as polygon
 * data. Parser::run feeds each line to parseLine, which picks the action by the first token and
 * appends to the parser's arrays. Three cell arrays (vertex, texture and normal ids) get one entry
 * per face, so run can walk them in step at the end. There it either shares the points as read or
 * gives each face corner its own point. A non-zero code from a step ends the parse and travels up
 * through parse to RequestData.
 */
#include "vtkAddons/vtkOBJFromQFileReader.h"

#include <charconv>
#include <cmath>
#include <vector>

#include <QFile>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

vtkStandardNewMacro(vtkOBJFromQFileReader);

namespace {

// Longest line piece read at once, as a C reader with a 1024-byte buffer.
constexpr qint64 LineBufferSize = 1024;

// A token points into the bytes of its line, with end exclusive, so that line must stay alive and
// unchanged while the token is used.
struct Token {
    const char* begin;
    const char* end;
    bool is(const char* text) const
    {
        const char* p = begin;
        for (; p != end && *text; ++p, ++text) {
            if (*p != *text) {
                return false;
            }
        }
        // Both must be used up: token "v" does not match "vn", nor the other way round.
        return p == end && *text == 0;
    }
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Appends without clearing, which lets gatherContinuations add the next line's tokens to the same
// list. Trailing blanks and the newline yield no empty token.
void tokenize(const QByteArray& line, std::vector<Token>& tokens)
{
    const char* p = line.constData();
    const char* e = p + line.size();
    while (p != e) {
        while (p != e && isSpace(*p)) {
            ++p;
        }
        const char* start = p;
        while (p != e && !isSpace(*p)) {
            ++p;
        }
        if (p != start) {
            tokens.push_back({start, p});
        }
    }
}

// A finite number that fills the token (a leading '+' allowed).
bool parseFloat(const Token& t, float& value)
{
    const char* b = t.begin;
    if (b != t.end && *b == '+') {
        ++b;
    }
    double d = 0;
    // std::from_chars takes no leading '+', hence the skip above. Checking r.ptr refuses trailing
    // characters as in "1.5x", and the magnitude limit keeps the cast to float within range.
    const auto r = std::from_chars(b, t.end, d);
    if (r.ec != std::errc() || r.ptr != t.end || !std::isfinite(d) || std::fabs(d) > 3.0e38) {
        return false;
    }
    value = static_cast<float>(d);
    return true;
}

bool parseInt(const char* b, const char* e, long long& value)
{
    if (b != e && *b == '+') {
        ++b;
    }
    // An empty range and a number too large for long long both come back as an error code, so they
    // give false.
    const auto r = std::from_chars(b, e, value);
    return r.ec == std::errc() && r.ptr == e;
}

// An index as written (1-based) into an id, when it names one of `count`
// entries read so far.
bool toId(long long index, vtkIdType count, vtkIdType& id)
{
    // With 8 entries read, index 8 becomes id 7, while 0, -1 and 9 are refused.
    if (index < 1 || index > count) {
        return false;
    }
    id = static_cast<vtkIdType>(index - 1);
    return true;
}

// The state of a single parse. The device and the message are held by reference and must outlive
// the parser; the arrays are not reset, so run is meant for one call per object.
class Parser {
public:
    Parser(QIODevice& device, std::string& message) : device(device), message(message) {}

    // Returns 0 or the first error code; `output` is not touched until all lines have been parsed.
    int run(vtkPolyData* output);

private:
    // 0 with the next line in `line`; 4 or 5 when the read fails.
    int readLine(QByteArray& line);
    int parseLine(const QByteArray& line);
    // Appends continuation lines while the last token is a lone backslash at
    // the line end; false (message set) when none can be read.
    bool gatherContinuations(std::vector<Token>& tokens);
    void fail(const std::string& text) { message = text; }
    std::string at() const { return std::to_string(lineNumber); }

    QIODevice& device;
    std::string& message;
    int lineNumber = 0;
    // Owns the bytes of continuation lines, since tokens only point into them.
    std::vector<QByteArray> heldLines;

    vtkNew<vtkPoints> points;
    vtkNew<vtkFloatArray> tcoords;
    vtkNew<vtkFloatArray> normals;
    vtkNew<vtkCellArray> polys;
    // Parallel to polys: entry k belongs to face k and is empty when that face names no texture
    // coordinates. normalPolys works the same way.
    vtkNew<vtkCellArray> tcoordPolys;
    vtkNew<vtkCellArray> normalPolys;
    vtkNew<vtkCellArray> lines;
    vtkNew<vtkCellArray> verts;
    bool hasTCoords = false;
    bool hasNormals = false;
    // True as long as each texture index read equals the vertex index of its corner; one mismatch
    // clears it for the whole parse. normalsFollow does the same for normals.
    bool tcoordsFollow = true;
    bool normalsFollow = true;
};

int Parser::readLine(QByteArray& line)
{
    line.resize(LineBufferSize);
    // QIODevice::readLine keeps one byte of the size for a terminating zero, so a piece holds at
    // most 1023 bytes. lineNumber counts these pieces.
    const qint64 n = device.readLine(line.data(), LineBufferSize);
    if (n < 0) {
        return vtkOBJFromQFileReader::FailedRead;
    }
    if (n == 0) {
        return vtkOBJFromQFileReader::EmptyRead;
    }
    line.resize(static_cast<int>(n));
    ++lineNumber;
    return 0;
}

bool Parser::gatherContinuations(std::vector<Token>& tokens)
{
    // The test repeats after each appended line, so a command can span several: "f 1 2 \" followed
    // by "3" becomes f, 1, 2, 3.
    while (!tokens.empty() && tokens.back().is("\\")) {
        tokens.pop_back();
        QByteArray next;
        if (device.atEnd() || readLine(next) != 0) {
            fail("Error reading continuation line at line " + at());
            return false;
        }
        // Growing the vector may move the QByteArray objects but not their character data, so
        // tokens from earlier continuation lines stay valid.
        heldLines.push_back(next);
        tokenize(heldLines.back(), tokens);
    }
    return true;
}

int Parser::parseLine(const QByteArray& line)
{
    std::vector<Token> tokens;
    tokenize(line, tokens);
    if (tokens.empty()) {
        return 0;
    }
    const Token key = tokens.front();
    if (key.is("v") || key.is("vn")) {
        const bool normal = key.is("vn");
        float x[3];
        // The size test sets only a minimum; values after the third are ignored.
        if (tokens.size() < 4 || !parseFloat(tokens[1], x[0]) || !parseFloat(tokens[2], x[1]) ||
            !parseFloat(tokens[3], x[2])) {
            fail(std::string("Error reading '") + (normal ? "vn" : "v") + "' at line " + at());
            return normal ? vtkOBJFromQFileReader::BadNormal : vtkOBJFromQFileReader::BadVertex;
        }
        if (normal) {
            normals->InsertNextTuple(x);
            // A "vn" line alone sets this, whereas hasTCoords waits for a face that names a
            // texture coordinate. run separates the two cases with anyFaceNormals.
            hasNormals = true;
        } else {
            points->InsertNextPoint(x[0], x[1], x[2]);
        }
        return 0;
    }
    if (key.is("vt")) {
        float x[2];
        if (tokens.size() < 3 || !parseFloat(tokens[1], x[0]) || !parseFloat(tokens[2], x[1])) {
            fail("Error reading 'vt' at line " + at());
            return vtkOBJFromQFileReader::BadTextureCoordinate;
        }
        tcoords->InsertNextTuple(x);
        return 0;
    }
    const bool isP = key.is("p");
    const bool isL = key.is("l");
    const bool isF = key.is("f");
    if (!isP && !isL && !isF) {
        return 0;
    }
    const char* name = isP ? "p" : isL ? "l" : "f";
    // Each command has three consecutive codes: base for a failed continuation, base + 1 for a bad
    // token, base + 2 for a wrong count. For "f" these are 15, 16 and 17.
    const int base = isP ? vtkOBJFromQFileReader::PointContinuation
                   : isL ? vtkOBJFromQFileReader::LineContinuation
                         : vtkOBJFromQFileReader::FaceContinuation;
    if (!gatherContinuations(tokens)) {
        return base;
    }
    // Counts are taken at this line, so a cell can name only entries that stand above it.
    const vtkIdType nPoints = points->GetNumberOfPoints();
    const vtkIdType nTCoords = tcoords->GetNumberOfTuples();
    const vtkIdType nNormals = normals->GetNumberOfTuples();
    std::vector<vtkIdType> ids, tids, nids;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // Up to three slash-separated fields; an empty middle field only in
        // the vertex//normal form.
        const char* fields[3][2] = {};
        int nFields = 0;
        const char* p = t.begin;
        // "7/2/5" gives the fields 7, 2 and 5; "7//5" gives 7, an empty field and 5; "7/" gives 7
        // and an empty second field, which the checks below refuse.
        while (nFields < 3) {
            const char* s = p;
            while (p != t.end && *p != '/') {
                ++p;
            }
            fields[nFields][0] = s;
            fields[nFields][1] = p;
            ++nFields;
            if (p == t.end) {
                break;
            }
            ++p;
        }
        // A fourth field, as in "7/2/5/1", leaves p before the end of the token and is refused.
        bool ok = p == t.end || nFields < 3;
        // Catches a closing slash: in "7/2/5/" p has reached the end, but the third field stops
        // one character earlier.
        ok = ok && (nFields == 1 || fields[nFields - 1][1] == t.end);
        long long v = 0, vt = 0, vn = 0;
        vtkIdType id = 0;
        ok = ok && parseInt(fields[0][0], fields[0][1], v) && toId(v, nPoints, id);
        if (ok) {
            ids.push_back(id);
        }
        if (ok && isP) {
            ok = nFields == 1;
        } else if (ok && isL) {
            // The texture index of a line point only has to be a number; it is neither checked
            // against the count nor stored.
            ok = nFields == 1 || (nFields == 2 && parseInt(fields[1][0], fields[1][1], vt));
        } else if (ok && isF && nFields >= 2) {
            const bool emptyMiddle = fields[1][0] == fields[1][1];
            if (nFields == 2) {
                ok = !emptyMiddle && parseInt(fields[1][0], fields[1][1], vt) && toId(vt, nTCoords, id);
                if (ok) {
                    tids.push_back(id);
                    // Indices are compared as written: "3/3" still follows the vertices, "3/5"
                    // does not.
                    tcoordsFollow = tcoordsFollow && vt == v;
                }
            } else {
                if (!emptyMiddle) {
                    ok = parseInt(fields[1][0], fields[1][1], vt) && toId(vt, nTCoords, id);
                    if (ok) {
                        tids.push_back(id);
                        tcoordsFollow = tcoordsFollow && vt == v;
                    }
                }
                ok = ok && parseInt(fields[2][0], fields[2][1], vn) && toId(vn, nNormals, id);
                if (ok) {
                    nids.push_back(id);
                    normalsFollow = normalsFollow && vn == v;
                }
            }
        }
        if (!ok) {
            fail(std::string("Error reading '") + name + "' at line " + at());
            return base + 1;
        }
    }
    const std::size_t n = ids.size();
    // A face must give an attribute at every corner or at none: "f 1/1 2 3" has one texture id for
    // three vertices and is refused.
    const bool countsOk = isP ? n >= 1
                        : isL ? n >= 2
                              : n >= 3 && (tids.empty() || tids.size() == n) && (nids.empty() || nids.size() == n);
    if (!countsOk) {
        fail("Error reading file near line " + at() + " while processing the '" + name + "' command");
        return base + 2;
    }
    const auto count = static_cast<vtkIdType>(n);
    if (isP) {
        verts->InsertNextCell(count, ids.data());
    } else if (isL) {
        lines->InsertNextCell(count, ids.data());
    } else {
        polys->InsertNextCell(count, ids.data());
        // Empty lists are inserted too. Without them the three arrays would drift apart and run
        // would pair a face with another face's attributes.
        tcoordPolys->InsertNextCell(static_cast<vtkIdType>(tids.size()), tids.data());
        normalPolys->InsertNextCell(static_cast<vtkIdType>(nids.size()), nids.data());
        hasTCoords = hasTCoords || !tids.empty();
        hasNormals = hasNormals || !nids.empty();
    }
    return 0;
}

int Parser::run(vtkPolyData* output)
{
    tcoords->SetNumberOfComponents(2);
    normals->SetNumberOfComponents(3);
    while (!device.atEnd()) {
        QByteArray line;
        int code = readLine(line);
        if (code == 0) {
            code = parseLine(line);
        }
        // The tokens of this command are gone once parseLine returns, so the continuation lines
        // can be released.
        heldLines.clear();
        if (code != 0) {
            return code;
        }
    }

    const vtkIdType nPoints = points->GetNumberOfPoints();
    // hasNormals may come from "vn" lines alone; this tells whether a face really refers to a
    // normal.
    bool anyFaceNormals = false;
    {
        vtkIdType npts = 0;
        const vtkIdType* pts = nullptr;
        for (normalPolys->InitTraversal(); normalPolys->GetNextCell(npts, pts);) {
            anyFaceNormals = anyFaceNormals || npts > 0;
        }
    }
    // Attributes that follow the vertices must also cover every vertex.
    const bool tcoordsShared = !hasTCoords || (tcoordsFollow && tcoords->GetNumberOfTuples() == nPoints);
    // With 4 vertices, 4 normals and faces such as "1//1 2//2 3//3" the arrays are shared as they
    // are. A fifth normal, or a corner "1//2", leads to the rebuild below.
    const bool normalsShared = !hasNormals || (normalsFollow && normals->GetNumberOfTuples() == nPoints);
    if (!tcoordsShared || !normalsShared) {
        vtkNew<vtkPoints> newPoints;
        vtkNew<vtkCellArray> newPolys;
        vtkNew<vtkFloatArray> newTCoords;
        newTCoords->SetNumberOfComponents(2);
        vtkNew<vtkFloatArray> newNormals;
        newNormals->SetNumberOfComponents(3);
        vtkIdType npts = 0, ntc = 0, nn = 0;
        const vtkIdType *pts = nullptr, *tc = nullptr, *nr = nullptr;
        polys->InitTraversal();
        tcoordPolys->InitTraversal();
        normalPolys->InitTraversal();
        std::vector<vtkIdType> corner;
        // The three arrays advance together, so each round sees the vertex, texture and normal ids
        // of one face.
        while (polys->GetNextCell(npts, pts) && tcoordPolys->GetNextCell(ntc, tc) && normalPolys->GetNextCell(nn, nr)) {
            // A face lacking an attribute that others have is skipped, since each new point needs
            // exactly one tuple in every array that is output.
            if ((hasTCoords && ntc != npts) || (anyFaceNormals && nn != npts)) {
                continue;
            }
            corner.clear();
            for (vtkIdType j = 0; j < npts; ++j) {
                // Corners are not merged: two triangles that shared an edge over 4 points come out
                // with 6.
                corner.push_back(newPoints->InsertNextPoint(points->GetPoint(pts[j])));
                if (hasTCoords) {
                    newTCoords->InsertNextTuple(tcoords->GetTuple(tc[j]));
                }
                if (anyFaceNormals) {
                    newNormals->InsertNextTuple(normals->GetTuple(nr[j]));
                }
            }
            newPolys->InsertNextCell(npts, corner.data());
        }
        output->SetPoints(newPoints);
        output->SetPolys(newPolys);
        if (hasTCoords) {
            output->GetPointData()->SetTCoords(newTCoords);
        }
        if (anyFaceNormals) {
            output->GetPointData()->SetNormals(newNormals);
        }
    } else {
        output->SetPoints(points);
        if (verts->GetNumberOfCells() > 0) {
            output->SetVerts(verts);
        }
        if (lines->GetNumberOfCells() > 0) {
            output->SetLines(lines);
        }
        if (polys->GetNumberOfCells() > 0) {
            output->SetPolys(polys);
        }
        if (hasTCoords && tcoords->GetNumberOfTuples() > 0) {
            output->GetPointData()->SetTCoords(tcoords);
        }
        if (hasNormals && normals->GetNumberOfTuples() > 0) {
            output->GetPointData()->SetNormals(normals);
        }
    }
    output->Squeeze();
    return 0;
}

}  // namespace

vtkOBJFromQFileReader::vtkOBJFromQFileReader()
{
    // The reader starts a pipeline; its data comes from the file, not from an upstream filter.
    SetNumberOfInputPorts(0);
}

vtkOBJFromQFileReader::~vtkOBJFromQFileReader() = default;

int vtkOBJFromQFileReader::parse(QIODevice& device, vtkPolyData* output, std::string& message)
{
    // The parser fills a separate object, so a failure halfway leaves nothing partial in `output`.
    // The shallow copy shares reference-counted arrays, which therefore outlive the parser.
    vtkNew<vtkPolyData> result;
    Parser parser(device, message);
    const int code = parser.run(result);
    output->Initialize();
    if (code == 0) {
        output->ShallowCopy(result);
    }
    return code;
}

int vtkOBJFromQFileReader::RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector* outputVector)
{
    vtkPolyData* output = vtkPolyData::GetData(outputVector);
    output->Initialize();
    SetErrorCode(NoError);
    if (!file) {
        vtkErrorMacro("A QFile must be specified.");
        SetErrorCode(NoFile);
        return 0;
    }
    const QByteArray name = file->fileName().toUtf8();
    if (!file->exists()) {
        vtkErrorMacro("File " << name.constData() << " not found");
        SetErrorCode(FileMissing);
        return 0;
    }
    // Text mode turns "\r\n" line ends into "\n" while reading.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Text)) {
        vtkErrorMacro("File " << name.constData() << " not readable");
        SetErrorCode(FileUnreadable);
        return 0;
    }
    std::string message;
    const int code = parse(*file, output, message);
    file->close();
    if (!message.empty()) {
        vtkErrorMacro(<< message.c_str());
    }
    // A parse error still returns 1, with an empty output and the code set; only the three file
    // errors above make the request itself fail.
    SetErrorCode(static_cast<unsigned long>(code));
    return 1;
}

void vtkOBJFromQFileReader::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "File Name: " << (file ? file->fileName().toStdString() : std::string("(none)")) << "\n";
}
