/*
 * Checks the Wavefront OBJ reader on two levels. Most cases feed short texts from memory to the
 * static parse() and compare its return code, the start of its message and the cell counts and
 * attribute arrays of the output. The last test runs the reader as a VTK algorithm on real files,
 * where the same codes come back through GetErrorCode(). The texts are built by appending commands
 * to a common block of vertices, so the line numbers in the expected messages depend on the length
 * of that block.
 */
#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include "vtkAddons/vtkOBJFromQFileReader.h"

namespace {

using R = vtkOBJFromQFileReader;

// One text with its expected outcome. The code is 0 on success, and the counts are cells, not the
// points in them. The name becomes part of the test's name, so it has to be unique and made of
// letters, digits or underscores.
struct ParseCase {
    const char* name;
    const char* text;
    int code;
    const char* message;  // start of the failure text; empty on success
    vtkIdType points, verts, lines, polys;
    bool tcoords, normals;
};

const char* const Square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

class ObjParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ObjParse, CodesTextsAndOutput)
{
    const ParseCase& c = GetParam();
    QByteArray bytes(c.text);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
    vtkNew<vtkPolyData> out;
    std::string message;
    EXPECT_EQ(R::parse(buffer, out, message), c.code);
    // rfind with position 0 is a starts-with test. An empty expectation would match any text,
    // which is why success is checked for an empty message separately.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    if (c.message[0] == 0) {
        EXPECT_TRUE(message.empty()) << message;
    }
    EXPECT_EQ(out->GetNumberOfPoints(), c.points);
    EXPECT_EQ(out->GetNumberOfVerts(), c.verts);
    EXPECT_EQ(out->GetNumberOfLines(), c.lines);
    EXPECT_EQ(out->GetNumberOfPolys(), c.polys);
    EXPECT_EQ(out->GetPointData()->GetTCoords() != nullptr, c.tcoords);
    EXPECT_EQ(out->GetPointData()->GetNormals() != nullptr, c.normals);
}

// The strings from here on are defined before parseCases and are const, because the table keeps
// bare c_str() pointers into them: they must be built first and neither change nor die while the
// tests run.
const std::string sq = Square;
const std::string withAttrs = sq + "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\n";
// p with two indices makes one vertex cell, not two. The texture index in the l command is
// accepted although the file has no vt lines.
const std::string f1 = sq + "f 1 2 3\nf 1 3 4\np 1 2\nl 1/1 2 3\n";
// Each corner uses the same number for all its indices, so the points can stay shared; the fourth
// vertex is kept although no face uses it.
const std::string f2 = withAttrs + "f 1/1/1 2/2/2 3/3/3\n";
// The texture indices differ from the vertex indices, so each corner of the first face gets a
// point of its own, four in all. The second face has no texture indices while the first has them,
// and it is dropped without an error.
const std::string f3 = withAttrs + "f 1/2/1 2/3/2 3/4/3 4/1/4\nf 1//1 2//2 3//3\n";
// The face names no attributes at all; the normals are still expected in the output, the texture
// coordinates are not.
const std::string f4 = withAttrs + "f 1 2 \\\n 3 4\n";
const std::string f5 = sq + "# comment\ng group\no object\ns 1\nmtllib x.mtl\nusemtl y\n\n   f 1 2 3\n";
const std::string e1 = sq + "f 1 2\n";
// Forms mixed within a single face are an error, unlike in f3, where each face is uniform in
// itself.
const std::string e2 = withAttrs + "f 1/1/1 2/2 3/3/3\n";
// The backslash promises another line, but the text ends; the message names the line with the
// backslash.
const std::string e3 = sq + "f 1 2 3 \\\n";
const std::string e4 = sq + "f 1 2 5\n";
// OBJ indices start at 1, so 0 is as invalid as the 5 above.
const std::string e5 = sq + "f 0 1 2\n";
// The OBJ format lets negative indices count back from the latest vertex; this reader is expected
// to refuse them.
const std::string e6 = sq + "f -1 -2 -3\n";
// For faces a texture index is checked against the number of vt lines, here none.
const std::string e7 = sq + "f 1/9 2/9 3/9\n";
const std::string e8 = sq + "p\n";
const std::string e9 = sq + "l 1\n";
const std::string e10 = sq + "l 1 x\n";
const std::string e11 = sq + "p 1 \\\n";
const std::string e12 = sq + "l 1 2 \\\n";
const std::string e13 = "v 1 2\n";
const std::string e14 = "vt 1\n";
const std::string e15 = "vn 1 2 nan\n";
const std::string e16 = "v 1,5 2 3\n";
const std::string e17 = sq + "f 1/1/1/1 2 3\n";
// The largest float is about 3.4e38, so the number fits a double but not the float it has to
// become.
const std::string e18 = "v 1e39 0 0\n";

// The failing rows expect zero everywhere: an error must leave the output empty, even though the
// vertices before it were read without trouble.
const ParseCase parseCases[] = {
    {"SharedPointsWithoutAttributes", f1.c_str(), 0, "", 4, 1, 1, 2, false, false},
    {"AttributesFollowingVertices", f2.c_str(), 0, "", 4, 0, 0, 1, true, true},
    {"DifferingIndicesSplitCornersDropMixedFaces", f3.c_str(), 0, "", 4, 0, 0, 1, true, true},
    {"ContinuationLine", f4.c_str(), 0, "", 4, 0, 0, 1, false, true},
    {"OtherKeywordsIgnored", f5.c_str(), 0, "", 4, 0, 0, 1, false, false},
    {"FaceOfTwoVertices", e1.c_str(), R::FaceCount, "Error reading file near line 5 while processing the 'f' command", 0, 0, 0, 0, false, false},
    {"FaceMixingTokenForms", e2.c_str(), R::FaceCount, "Error reading file near line 13 while processing the 'f' command", 0, 0, 0, 0, false, false},
    {"BackslashOnLastLine", e3.c_str(), R::FaceContinuation, "Error reading continuation line at line 5", 0, 0, 0, 0, false, false},
    {"VertexIndexTooLarge", e4.c_str(), R::FaceToken, "Error reading 'f' at line 5", 0, 0, 0, 0, false, false},
    {"VertexIndexZero", e5.c_str(), R::FaceToken, "Error reading 'f' at line 5", 0, 0, 0, 0, false, false},
    {"RelativeIndices", e6.c_str(), R::FaceToken, "Error reading 'f' at line 5", 0, 0, 0, 0, false, false},
    {"TextureIndexTooLarge", e7.c_str(), R::FaceToken, "Error reading 'f' at line 5", 0, 0, 0, 0, false, false},
    {"TooManySlashFields", e17.c_str(), R::FaceToken, "Error reading 'f' at line 5", 0, 0, 0, 0, false, false},
    {"PointWithoutIndices", e8.c_str(), R::PointCount, "Error reading file near line 5 while processing the 'p' command", 0, 0, 0, 0, false, false},
    {"LineOfOneIndex", e9.c_str(), R::LineCount, "Error reading file near line 5 while processing the 'l' command", 0, 0, 0, 0, false, false},
    {"LineToken", e10.c_str(), R::LineToken, "Error reading 'l' at line 5", 0, 0, 0, 0, false, false},
    {"PointContinuation", e11.c_str(), R::PointContinuation, "Error reading continuation line at line 5", 0, 0, 0, 0, false, false},
    {"LineContinuation", e12.c_str(), R::LineContinuation, "Error reading continuation line at line 5", 0, 0, 0, 0, false, false},
    {"VertexOfTwoNumbers", e13.c_str(), R::BadVertex, "Error reading 'v' at line 1", 0, 0, 0, 0, false, false},
    {"TextureOfOneNumber", e14.c_str(), R::BadTextureCoordinate, "Error reading 'vt' at line 1", 0, 0, 0, 0, false, false},
    {"NormalNotFinite", e15.c_str(), R::BadNormal, "Error reading 'vn' at line 1", 0, 0, 0, 0, false, false},
    {"CommaDecimal", e16.c_str(), R::BadVertex, "Error reading 'v' at line 1", 0, 0, 0, 0, false, false},
    {"BeyondFloatRange", e18.c_str(), R::BadVertex, "Error reading 'v' at line 1", 0, 0, 0, 0, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ObjParse, ::testing::ValuesIn(parseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(ObjReader, SplitCornersCarryTheirFaceAttributes)
{
    // The corners take texture coordinates 2, 3 and 4, so they are split. Only the three corners
    // become points; the unused vertex 4 does not. Corner 2 has texture coordinate 4, (0, 1),
    // hence the 1 in its second component.
    const std::string text = withAttrs + "f 1/2/4 2/3/3 3/4/2\n";
    QByteArray bytes(text.c_str());
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    vtkNew<vtkPolyData> out;
    std::string message;
    ASSERT_EQ(R::parse(buffer, out, message), 0);
    ASSERT_EQ(out->GetNumberOfPoints(), 3);
    // Corner 0 is vertex 1 with texture coordinate 2 (1, 0).
    EXPECT_DOUBLE_EQ(out->GetPoint(1)[0], 1.0);
    EXPECT_DOUBLE_EQ(out->GetPointData()->GetTCoords()->GetTuple2(0)[0], 1.0);
    EXPECT_DOUBLE_EQ(out->GetPointData()->GetTCoords()->GetTuple2(2)[1], 1.0);
}

TEST(ObjReader, DecimalPointWhateverTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    // scripts/install-deps.sh generates it; without it the case proves nothing.
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        << "no locale with a decimal comma installed (scripts/install-deps.sh makes de_DE.UTF-8)";
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
    QByteArray bytes("v 1.5 -2.25 3e-1\n");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    vtkNew<vtkPolyData> out;
    std::string message;
    const int code = R::parse(buffer, out, message);
    // Read before the locale is put back, to show that parse() has not left the process in the C
    // locale. The restore comes ahead of the next ASSERT, which would otherwise leave the test
    // early with the decimal comma still active.
    const std::string during = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(code, 0);
    EXPECT_NE(during, "C");
    EXPECT_FLOAT_EQ(static_cast<float>(out->GetPoint(0)[0]), 1.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(out->GetPoint(0)[2]), 0.3f);
}

TEST(ObjReader, FileErrorsAndSuccessThroughTheAlgorithm)
{
    vtkNew<R> reader;
    // No file has been set yet, which has its own code, distinct from a file that is set but does
    // not exist.
    reader->Update();
    EXPECT_EQ(reader->GetErrorCode(), static_cast<unsigned long>(R::NoFile));

    QTemporaryDir dir;
    QFile missing(dir.filePath("missing.obj"));
    reader->setFile(&missing);
    reader->Update();
    EXPECT_EQ(reader->GetErrorCode(), static_cast<unsigned long>(R::FileMissing));

    QFile good(dir.filePath("square.obj"));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(Square);
    good.write("f 1 2 3 4\n");
    // Closing flushes the text to disk and lets the reader open the same QFile itself; after the
    // update it must be closed again.
    good.close();
    reader->setFile(&good);
    reader->Update();
    // The code of the failed run before must be cleared by a successful one.
    EXPECT_EQ(reader->GetErrorCode(), 0u);
    EXPECT_EQ(reader->GetOutput()->GetNumberOfPolys(), 1);
    EXPECT_FALSE(good.isOpen());

    QFile bad(dir.filePath("bad.obj"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("v 0 0 0\nf 1 1\n");
    bad.close();
    reader->setFile(&bad);
    reader->Update();
    EXPECT_EQ(reader->GetErrorCode(), static_cast<unsigned long>(R::FaceCount));
    // The square from the run before must be gone: a failed read may not leave the old mesh in the
    // output.
    EXPECT_EQ(reader->GetOutput()->GetNumberOfPoints(), 0);
}

}  // namespace
