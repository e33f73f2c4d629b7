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
    <message>
        <source>Crash report</source>
        <translation>Crash report</translation>
    </message>
    <message>
        <source>The program ended unexpectedly last time. A crash log was saved to
%1</source>
        <translation>The program ended unexpectedly last time. A crash log was saved to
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
        <translation>English</translation>
    </message>
    <message>
        <source>German</source>
        <translation>German</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Preparing meshes for the 3D view ...</source>
        <translation>Preparing meshes for the 3D view ...</translation>
    </message>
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
<context>
    <name>Tool</name>
    <message>
        <source>Alignment</source>
        <translation>Orientate</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>DatasetCropTool</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>Adaptive Intensity</source>
        <translation>Compensate
Leveling</translation>
    </message>
    <message>
        <source>MaterialSketchTool</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Structure Analysis</source>
        <translation>Geometry</translation>
    </message>
    <message>
        <source>Cross Section</source>
        <translation>Cross 
Section</translation>
    </message>
    <message>
        <source>Intra-Slice
Distance</source>
        <translation>Intra Slice
Distance</translation>
    </message>
    <message>
        <source>Contact/Overlap</source>
        <translation>Contact /
Overlap</translation>
    </message>
    <message>
        <source>AnnotationStatisticsTool</source>
        <translation>Measurement
Statistics</translation>
    </message>
    <message>
        <source>###AnnotationColorTool</source>
        <translation>Color Group</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>ManualCrop</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Region Growing</source>
        <translation>Region
Growing</translation>
    </message>
    <message>
        <source>Interactive Region Growing</source>
        <translation>Interactive
Region Grow.</translation>
    </message>
    <message>
        <source>Morphological</source>
        <translation>Morpholog.
Operations</translation>
    </message>
    <message>
        <source>CCA</source>
        <translation>Components
/ Holes</translation>
    </message>
    <message>
        <source>XXXSeparate</source>
        <translation>Separate</translation>
    </message>
    <message>
        <source>Boolean</source>
        <translation>Logical
Operations</translation>
    </message>
    <message>
        <source>Mesh Transform</source>
        <translation>Move /
Scale</translation>
    </message>
    <message>
        <source>Mesh Smooth</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Mesh Adjust Size</source>
        <translation>Simplify
/ Refine</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>Flip</source>
        <translation>Flip</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Similarity</source>
        <translation>Similarity</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensity</translation>
    </message>
    <message>
        <source>Porosity</source>
        <translation>Porosity</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>Unnamed Tool</source>
        <translation>Unnamed tool</translation>
    </message>
</context>
<context>
    <name>CropToolParameterWidget</name>
    <message>
        <source>Subarea Dimensions</source>
        <translation>Boundary</translation>
    </message>
    <message>
        <source>FitToClippingBoxText</source>
        <translation>Fit to Clipping Box</translation>
    </message>
</context>
<context>
    <name>UnavailableToolWidget</name>
    <message>
        <source>This tool is not available in this version.</source>
        <translation>This tool is not available in this version.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>AnalysisToolWidget</name>
    <message>
        <source>Analysis Not Possible</source>
        <translation>Analysis is not possible.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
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
        <translation>Computation Not Possible</translation>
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
        <translation>View</translation>
    </message>
</context>
<context>
    <name>MeasuringToolWidget</name>
    <message>
        <source>Abort Current Measuring</source>
        <translation>Start New Measurement</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>DistanceAnalysisTool</name>
    <message>
        <source>distance</source>
        <translation>Distance</translation>
    </message>
</context>
<context>
    <name>DistanceAnalysisToolWidget</name>
    <message>
        <source>Point</source>
        <translation>Measuring Point</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Segmentation</translation>
    </message>
    <message>
        <source>Mesh</source>
        <translation>3D Model</translation>
    </message>
    <message>
        <source>Annotation</source>
        <translation>Annotation (Point)</translation>
    </message>
    <message>
        <source>Not Computed</source>
        <translation>not measured</translation>
    </message>
    <message>
        <source>Additional Measurement</source>
        <translation>Next Measurement</translation>
    </message>
    <message>
        <source>Computation Not Possible</source>
        <translation>Measurement not possible</translation>
    </message>
    <message>
        <source>No measurement possible. Input mask is undefined.</source>
        <translation>No measurement possible with currently selected input structure. The structure is empty.</translation>
    </message>
</context>
<context>
    <name>CrossSectionTool</name>
    <message>
        <source>diameter</source>
        <translation>Diameter</translation>
    </message>
    <message>
        <source>area</source>
        <translation>Area</translation>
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
        <translation>Dimension (Y × Z in mm):</translation>
    </message>
    <message>
        <source>Dimension (Y x Z) (minimal):</source>
        <translation>Dimension (Y × Z in mm) (min.):</translation>
    </message>
    <message>
        <source>Dimension (Y x Z) (maximum):</source>
        <translation>Dimension (Y × Z in mm) (max.):</translation>
    </message>
    <message>
        <source>Dimension (X x Z) (current):</source>
        <translation>Dimension (X × Z in mm):</translation>
    </message>
    <message>
        <source>Dimension (X x Z) (minimal):</source>
        <translation>Dimension (X × Z in mm) (min.):</translation>
    </message>
    <message>
        <source>Dimension (X x Z) (maximum):</source>
        <translation>Dimension (X × Z in mm) (max.):</translation>
    </message>
    <message>
        <source>Dimension (X x Y) (current):</source>
        <translation>Dimension (X × Y in mm):</translation>
    </message>
    <message>
        <source>Dimension (X x Y) (minimal):</source>
        <translation>Dimension (X × Y in mm) (min.):</translation>
    </message>
    <message>
        <source>Dimension (X x Y) (maximum):</source>
        <translation>Dimension (X × Y in mm) (max.):</translation>
    </message>
</context>
<context>
    <name>CrossSectionToolWidget</name>
    <message>
        <source>Area (current)</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>Diameter (current)</source>
        <translation>Diameter</translation>
    </message>
    <message>
        <source>Diameter (minimal)</source>
        <translation>Diameter (min.)</translation>
    </message>
    <message>
        <source>Diameter (maximum)</source>
        <translation>Diameter (max.)</translation>
    </message>
    <message>
        <source>Slice (current section):</source>
        <translation>Slice:</translation>
    </message>
    <message>
        <source>Slice (minimal area):</source>
        <translation>Slice (min. area):</translation>
    </message>
    <message>
        <source>Slice (maximum area):</source>
        <translation>Slice (max. area):</translation>
    </message>
    <message>
        <source>Slice (minimal section):</source>
        <translation>Slice (min. diameter):</translation>
    </message>
    <message>
        <source>Slice (maximum section):</source>
        <translation>Slice (max. diameter):</translation>
    </message>
    <message>
        <source>Area (current):</source>
        <translation>Area:</translation>
    </message>
    <message>
        <source>Area (minimal):</source>
        <translation>Area (min.):</translation>
    </message>
    <message>
        <source>Area (maximum):</source>
        <translation>Area (max.):</translation>
    </message>
    <message>
        <source>Diameter (current):</source>
        <translation>Diameter:</translation>
    </message>
    <message>
        <source>Diameter (minimal):</source>
        <translation>Diameter (min.):</translation>
    </message>
    <message>
        <source>Diameter (maximum):</source>
        <translation>Diameter (max.):</translation>
    </message>
    <message>
        <source>Dimension (X x Y) (current):</source>
        <translation>Dimension (X × Y in mm):</translation>
    </message>
    <message>
        <source>Dimension (X x Y) (minimal):</source>
        <translation>Dimension (X × Y in mm) (min.):</translation>
    </message>
    <message>
        <source>Dimension (X x Y) (maximum):</source>
        <translation>Dimension (X × Y in mm) (max.):</translation>
    </message>
    <message>
        <source>No measurement possible. Input mask is undefined.</source>
        <translation>No measurement possible with currently selected segmentation. The segmentation is empty.</translation>
    </message>
</context>
<context>
    <name>StructureAnalysisToolParameterWidget</name>
    <message>
        <source>Surface</source>
        <translation>3D: Surface</translation>
    </message>
    <message>
        <source>SurfaceCaption</source>
        <translation>Surface</translation>
    </message>
    <message>
        <source>Surface Curvature:</source>
        <translation>Curvature:</translation>
    </message>
    <message>
        <source>Average Triangle Area:</source>
        <translation>Av. Triangle Area:</translation>
    </message>
    <message>
        <source>XxYxZ Extent (in mm):</source>
        <translation>Extent (X × Y × Z in mm):</translation>
    </message>
    <message>
        <source>Extent:</source>
        <translation>Extent (in mm):</translation>
    </message>
    <message>
        <source>Barycenter</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Number of voxels:</source>
        <translation>Voxels:</translation>
    </message>
    <message>
        <source>Voxelsize:</source>
        <translation>Voxel Size (X × Y × Z in mm):</translation>
    </message>
    <message>
        <source>Surface (Voxel Faces)</source>
        <translation>Surface</translation>
    </message>
    <message>
        <source>Extent (Full Voxels)</source>
        <translation>Extent</translation>
    </message>
    <message>
        <source>x</source>
        <translation>×</translation>
    </message>
    <message>
        <source>No measurement possible. Input mask is undefined.</source>
        <translation>No measurement possible with currently selected input structure. The structure is empty.</translation>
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
        <translation>Diameter</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>surface</source>
        <translation>Surface</translation>
    </message>
</context>
<context>
    <name>MaterialToolWidget</name>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ThresholdTool</name>
    <message>
        <source>Computing threshold...</source>
        <translation>Creating Segmentation ...</translation>
    </message>
</context>
<context>
    <name>RegionGrowingTool</name>
    <message>
        <source>Filling...</source>
        <translation>Calculating Region ...</translation>
    </message>
</context>
<context>
    <name>SegmentationSmoothingToolWidget</name>
    <message>
        <source>Range:</source>
        <translation>Direction:</translation>
    </message>
    <message>
        <source>3D-Approximation</source>
        <translation>3D (Approximation)</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>2D: XY Plane</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>2D: XZ Plane</translation>
    </message>
    <message>
        <source>X</source>
        <translation>2D: YZ Plane</translation>
    </message>
</context>
<context>
    <name>LogicalOpTool</name>
    <message numerus="yes">
        <source>xxxInput-mask-not-set-or-deleted</source>
        <translation>
            <numerusform>Input segmentation does not exist!</numerusform>
            <numerusform>One of the input segmentations does not exist!</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LogicalOpWidget</name>
    <message>
        <source>Combine with: </source>
        <translation>Combine with:</translation>
    </message>
    <message>
        <source>EMPTY</source>
        <translation>empty</translation>
    </message>
    <message>
        <source>FILL</source>
        <translation>full</translation>
    </message>
    <message>
        <source>NOT</source>
        <translation>inverse</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>Sum</translation>
    </message>
    <message>
        <source>AND</source>
        <translation>Intersection</translation>
    </message>
    <message>
        <source>SUB</source>
        <translation>Difference</translation>
    </message>
</context>
<context>
    <name>MorphoToolParameterWidget</name>
    <message>
        <source>Step Size:</source>
        <translation>Voxel Size:</translation>
    </message>
    <message>
        <source>Scope of Application:</source>
        <translation>Direction:</translation>
    </message>
    <message>
        <source>XY</source>
        <translation>2D: XY Plane</translation>
    </message>
    <message>
        <source>ZX</source>
        <translation>2D: XZ Plane</translation>
    </message>
    <message>
        <source>YZ</source>
        <translation>2D: YZ Plane</translation>
    </message>
    <message>
        <source>Erode -&gt; Dilate</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Dilate -&gt; Erode</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>Border (Inner)</translation>
    </message>
    <message>
        <source>Curb</source>
        <translation>Border (Outer)</translation>
    </message>
</context>
<context>
    <name>StatusBarHelp</name>
    <message>
        <source>Rotate: %1 (3D)</source>
        <translation>Rotate (3D): %1</translation>
    </message>
    <message>
        <source>Rotate: %1 (3D) or %2%3%4%5%6%7</source>
        <translation>Rotate (3D): %1  or %2%3%4%5%6%7</translation>
    </message>
    <message>
        <source>Rotate: %1 on plane border</source>
        <translation>Rotate: %1 on Plane Border</translation>
    </message>
    <message>
        <source>Slice change: %1 or %2</source>
        <translation>Slice Change: %1 or %2</translation>
    </message>
    <message>
        <source>Move pivot: %1%2%3</source>
        <translation>Move rotation center: %1%2%3</translation>
    </message>
    <message>
        <source>Change 2D view: %1%2%3 or %4</source>
        <translation>Change View (2D): %1%2%3 or %4</translation>
    </message>
    <message>
        <source>Maximize view: %1%2%3</source>
        <translation>Maximize View: %1%2%3</translation>
    </message>
    <message>
        <source>Change threshold: %1%2%3</source>
        <translation>Change Threshold: %1%2%3</translation>
    </message>
    <message>
        <source>Set / move annotation point: %1%2%3</source>
        <translation>Set / Move Point: %1%2%3</translation>
    </message>
    <message>
        <source>Delete annotation point: %1%2%3%4%5</source>
        <translation>Delete / Finish Point: %1%2%3%4%5</translation>
    </message>
    <message>
        <source>Set / move measuring point: %1%2%3</source>
        <translation>Set / Move Measuring Point: %1%2%3</translation>
    </message>
    <message>
        <source>Set / move measuring point: %1%2%3 (2D view or 3D plane)</source>
        <translation>Set / Move Measuring Point: %1%2%3 (2D or 3D Plane)</translation>
    </message>
    <message>
        <source>Move opposite points: %1%2%3%4%5</source>
        <translation>Move Opposite Points: %1%2%3%4%5</translation>
    </message>
    <message>
        <source>Add/Move marker: %1%2%3</source>
        <translation>Add/Move Marker: %1%2%3</translation>
    </message>
    <message>
        <source>Remove marker: %1%2%3</source>
        <translation>Remove Marker: %1%2%3</translation>
    </message>
    <message>
        <source>Add/Move seed point: %1%2%3</source>
        <translation>Add/Move Marker: %1%2%3</translation>
    </message>
    <message>
        <source>Remove seed point: %1%2%3%4%5</source>
        <translation>Remove Seed Point: %1%2%3%4%5</translation>
    </message>
    <message>
        <source>Crop positive: %1%2%3</source>
        <translation>Crop Positive: %1%2%3</translation>
    </message>
    <message>
        <source>Crop negative: %1%2%3%4%5</source>
        <translation>Crop Negative: %1%2%3%4%5</translation>
    </message>
    <message>
        <source>Cancel crop: %1</source>
        <translation>Cancel Crop: %1</translation>
    </message>
    <message>
        <source>Place crop rectangle: %1%2%3 (2D)</source>
        <translation>Place Crop Rectangle: %1%2%3 (2D)</translation>
    </message>
    <message>
        <source>Change crop rectangle: %1%2%3 (on rectangle border)</source>
        <translation>Change Crop Rectangle: %1%2%3 (on rectangle border)</translation>
    </message>
    <message>
        <source>Move crop rectangle: %1%2%3 (inside rectangle)</source>
        <translation>Move Crop Rectangle: %1%2%3 (inside rectangle)</translation>
    </message>
    <message>
        <source>Paint mask: %1%2%3</source>
        <translation>Paint Mask: %1%2%3</translation>
    </message>
    <message>
        <source>Erase mask: %1%2%3%4%5</source>
        <translation>Erase Mask: %1%2%3%4%5</translation>
    </message>
    <message>
        <source>Cancel painting: %1</source>
        <translation>Cancel Painting: %1</translation>
    </message>
    <message>
        <source>Change brush size: %1%2%3</source>
        <translation>Change Brush Size: %1%2%3</translation>
    </message>
    <message>
        <source>Place separation points A and B: %1%2%3</source>
        <translation>Place Separation Points A and B: %1%2%3</translation>
    </message>
    <message>
        <source>Delete components: %1%2%3</source>
        <translation>Delete Components: %1%2%3</translation>
    </message>
    <message>
        <source>Add seed point: %1%2%3</source>
        <translation>Add Seed Point: %1%2%3</translation>
    </message>
    <message>
        <source>Add barrier on existing segmentation: %1%2%3 (2D and 3D)</source>
        <translation>Add Barrier on Existing Segmentation: %1%2%3 (2D and 3D)</translation>
    </message>
    <message>
        <source>Remove barrier: %1%2%3%4 (2D and 3D)</source>
        <translation>Remove Barrier: %1%2%3%4 (2D and 3D)</translation>
    </message>
    <message>
        <source>Jump to time of barrier: %1%2%3 (2D and 3D)</source>
        <translation>Jump to Time of Barrier: %1%2%3 (2D and 3D)</translation>
    </message>
    <message>
        <source>Select inner area: %1%2%3</source>
        <translation>Select Inner Area: %1%2%3</translation>
    </message>
    <message>
        <source>Select outer area: %1%2%3</source>
        <translation>Select Outer Area: %1%2%3</translation>
    </message>
    <message>
        <source>Select contour: %1%2%3</source>
        <translation>Select Contour: %1%2%3</translation>
    </message>
    <message>
        <source>Change transparency: %1%2%3</source>
        <translation>Change Base Transparency: %1%2%3</translation>
    </message>
    <message>
        <source>Change stroke distance: %1%2%3</source>
        <translation>Change Stroke Distance: %1%2%3</translation>
    </message>
    <message>
        <source>Keep component: %1%2%3</source>
        <translation>Keep Component: %1%2%3</translation>
    </message>
    <message>
        <source>Erase component: %1%2%3%4%5</source>
        <translation>Erase Component: %1%2%3%4%5</translation>
    </message>
    <message>
        <source>Fill hole: %1%2%3</source>
        <translation>Fill Hole: %1%2%3</translation>
    </message>
    <message>
        <source>Keep hole: %1%2%3%4%5</source>
        <translation>Keep Hole: %1%2%3%4%5</translation>
    </message>
    <message>
        <source>Place Camera: %1</source>
        <translation>Place Camera (2D): %1</translation>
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
        <translation>Yes to All</translation>
    </message>
    <message>
        <source>No To All</source>
        <translation>No to All</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Open ...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Loading Error</source>
        <translation>Failed to Open</translation>
    </message>
    <message>
        <source>Loading Warning</source>
        <translation>Warning</translation>
    </message>
</context>
<context>
    <name>KRV_WaitDialog</name>
    <message>
        <source>Not all running tasks could be cancelled. Please wait for the remaining ones to finish.</source>
        <translation>Not all running tasks could be cancelled. Please wait for the remaining tasks to finish.</translation>
    </message>
</context>
<context>
    <name>KRV_ColorDialog</name>
    <message>
        <source>Choose Color...</source>
        <translation>Choose Color ...</translation>
    </message>
</context>
<context>
    <name>ColorWidget</name>
    <message>
        <source>Choose Color...</source>
        <translation>Choose Color ...</translation>
    </message>
    <message>
        <source>invalid color</source>
        <translation>Invalid Color</translation>
    </message>
</context>
<context>
    <name>KRV_FileDialog</name>
    <message>
        <source>All files (*.*)</source>
        <translation>All Files (*)</translation>
    </message>
    <message>
        <source>Open image file</source>
        <translation>Open Image</translation>
    </message>
</context>
<context>
    <name>StatusBarWidget</name>
    <message>
        <source>Loading...</source>
        <translation>Loading ...</translation>
    </message>
    <message>
        <source>Cancel all running tasks</source>
        <translation>Cancel All Running Tasks</translation>
    </message>
</context>
<context>
    <name>WindowLevelWidget</name>
    <message>
        <source>Manual</source>
        <translation>Manual ...</translation>
    </message>
    <message>
        <source>Bones</source>
        <translation>Bones (Hounsfield)</translation>
    </message>
    <message>
        <source>Soft Tissue</source>
        <translation>Soft Tissue (Hounsfield)</translation>
    </message>
</context>
<context>
    <name>ManualWindowLevelDialog</name>
    <message>
        <source>Manual Window/Level Dialog</source>
        <translation>Manual Contrast Control</translation>
    </message>
</context>
<context>
    <name>krv::ColorTextureMode</name>
    <message>
        <source>Uniform color</source>
        <translation>Uniform Color</translation>
    </message>
    <message>
        <source>Vertex colors</source>
        <translation>Multiple Colors (Vertex Colors)</translation>
    </message>
    <message>
        <source>Texture (Triplanar mapping)</source>
        <translation>Textured (Triplanar)</translation>
    </message>
    <message>
        <source>Texture (UV mapping)</source>
        <translation>Textured (UV)</translation>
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
        <translation>This edition is not a certified medical device.</translation>
    </message>
</context>
<context>
    <name>krv::GettingStartedDialog</name>
    <message>
        <source>###BrowseProjects</source>
        <translation>Browse directory for Quorvane projects</translation>
    </message>
    <message>
        <source>###BrowseDicom</source>
        <translation>Browse directory for DICOM datasets</translation>
    </message>
    <message>
        <source>###OpenFile</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>###OpenCD</source>
        <translation>Open DICOM-CD / Patient-CD</translation>
    </message>
    <message>
        <source>###ImportDicom</source>
        <translation>Import DICOM datasets</translation>
    </message>
    <message>
        <source>###Welcome to </source>
        <translation>Welcome to </translation>
    </message>
    <message>
        <source>###SelectStartTask</source>
        <translation>Select a task or dataset below to get started.</translation>
    </message>
    <message>
        <source>###WhatToDo</source>
        <translation>What would you like to do?</translation>
    </message>
    <message>
        <source>###RecentFiles</source>
        <translation>Recently Opened</translation>
    </message>
    <message>
        <source>###RecentTimestamps</source>
        <translation>Last Changed</translation>
    </message>
    <message>
        <source>###NoDisksTitle</source>
        <translation>No disk found</translation>
    </message>
    <message>
        <source>###NoDisksMessage</source>
        <translation>There was no disk found that could be opened.</translation>
    </message>
    <message>
        <source>Open CD in Drive %1</source>
        <translation>Open patient CD in drive %1</translation>
    </message>
    <message>
        <source>Open Disk Drive Popup Menu.</source>
        <translation>Open menu with drive selection</translation>
    </message>
    <message>
        <source>###recentFileTimeFormat###</source>
        <translation>MM/dd/yyyy, HH:mm:ss</translation>
    </message>
    <message>
        <source>###recentFileNotFound###</source>
        <translation>- File not found -</translation>
    </message>
    <message>
        <source>###ShowOnApplicationStartup</source>
        <translation>Show Start-Center on application start</translation>
    </message>
    <message>
        <source>###VideoTutorialLinkText</source>
        <translation>Need help? Have a look at our &lt;a href=&quot;%1&quot; style=&quot;color: %2&quot; &gt;online tutorials&lt;/a&gt;!</translation>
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
        <translation>Acknowledgements</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>LicenseAgreementDialog</name>
    <message>
        <source>License Agreement</source>
        <translation>License Agreement</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>FeedbackDialog</name>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Intro</source>
        <translation>By now you probably got to know %1 somewhat. We would very much appreciate you giving us your first impression.</translation>
    </message>
    <message>
        <source>Are you generally satisfied with %1? How do you rate the product?</source>
        <translation>Are you generally satisfied with %1? How do you rate the product?</translation>
    </message>
    <message>
        <source>What features appear most useful?</source>
        <translation>What features appear most useful to you?</translation>
    </message>
    <message>
        <source>Did you experience any problems?</source>
        <translation>Did you experience any problems? If yes, what were they?</translation>
    </message>
    <message>
        <source>Are there any features you'd like to have but did not find in %1?</source>
        <translation>Are there any features you'd like to have but did not find in %1? If yes, what would they be?</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Remind me later</source>
        <translation>Remind Me Later</translation>
    </message>
    <message>
        <source>I am not interested</source>
        <translation>Don't Send Feedback</translation>
    </message>
</context>
<context>
    <name>krv::NewDatasetDialog</name>
    <message>
        <source>xxx Dataset Size: %1</source>
        <translation>Dataset size: %1</translation>
    </message>
</context>
<context>
    <name>MaterialSketchToolView</name>
    <message>
        <source>in</source>
        <translation>Inside</translation>
    </message>
    <message>
        <source>out</source>
        <translation>Outside</translation>
    </message>
</context>
<context>
    <name>MaterialSketchToolWidget</name>
    <message>
        <source>unicolor</source>
        <translation>Original Color</translation>
    </message>
    <message>
        <source>gray</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>rainbow</source>
        <translation>Rainbow Color</translation>
    </message>
    <message>
        <source>cold</source>
        <translation>Cold Colors</translation>
    </message>
</context>
<context>
    <name>sketchToolForm</name>
    <message>
        <source>Color Spectrum:</source>
        <translation>Preview:</translation>
    </message>
    <message>
        <source>Intensity / Transparency</source>
        <translation>Intensity / Transparency / Color</translation>
    </message>
    <message>
        <source>show whole dataset</source>
        <translation>Show Whole Dataset</translation>
    </message>
    <message>
        <source>undo last change</source>
        <translation>Undo Last Change (Ctrl+Z)</translation>
    </message>
</context>
<context>
    <name>ManualSegmentationToolParameterWidget</name>
    <message>
        <source>Segmentation</source>
        <translation>Drawing Tool</translation>
    </message>
    <message>
        <source>Outline: add</source>
        <translation>Draw Outline</translation>
    </message>
    <message>
        <source>Outline: auto</source>
        <translation>Correct Outline</translation>
    </message>
    <message>
        <source>Brush: add</source>
        <translation>Draw Area</translation>
    </message>
    <message>
        <source>Brush: remove</source>
        <translation>Clear Area</translation>
    </message>
    <message>
        <source>Clear current slice</source>
        <translation>Clear Slice</translation>
    </message>
    <message>
        <source>Brush width:</source>
        <translation>Area Size:</translation>
    </message>
    <message>
        <source>Interpolation</source>
        <translation>Scope</translation>
    </message>
    <message>
        <source>Direction of interpolation:</source>
        <translation>Plane:</translation>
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
        <translation>Processing segmentation ...</translation>
    </message>
    <message>
        <source>Interpolate slices</source>
        <translation>Interpolate Slices</translation>
    </message>
    <message>
        <source>Grayscale range</source>
        <translation>Intensity Range</translation>
    </message>
    <message>
        <source>Dataset</source>
        <translation>Dataset</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>Slice</translation>
    </message>
    <message>
        <source>Lower Range</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>Upper Range</source>
        <translation>High</translation>
    </message>
    <message>
        <source>Automatic Threshold</source>
        <translation>Inner Range</translation>
    </message>
</context>
<context>
    <name>ThresholdParameterWidget</name>
    <message>
        <source>Grayscale Range</source>
        <translation>Intensity Range</translation>
    </message>
    <message>
        <source>Lower Range</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>Upper Range</source>
        <translation>High</translation>
    </message>
</context>
<context>
    <name>RegionGrowingParameterWidget</name>
    <message>
        <source>Markers: </source>
        <translation>Starting Points </translation>
    </message>
    <message>
        <source>Count: </source>
        <translation>Starting Points: </translation>
    </message>
    <message>
        <source>Delete all markers</source>
        <translation>Delete All</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>Intensity Range</translation>
    </message>
    <message>
        <source>Automatic thresholds</source>
        <translation>Start Point Range</translation>
    </message>
    <message>
        <source>Update segmentation</source>
        <translation>Calculate Region</translation>
    </message>
</context>
<context>
    <name>KRVStandardStructurePropertiesDialog</name>
    <message>
        <source>#MaterialThresholdsTabLabel</source>
        <translation>Material Ranges</translation>
    </message>
    <message>
        <source>#GeneralTabLabel</source>
        <comment>General structure properties tab</comment>
        <translation>Display</translation>
    </message>
    <message>
        <source>#DescriptionTabLabel</source>
        <comment>Description editor tab</comment>
        <translation>Description</translation>
    </message>
    <message>
        <source>#DESCRIPTION_LANGUAGE</source>
        <translation>Description Language: </translation>
    </message>
    <message>
        <source>#tooltipImage</source>
        <translation>Add image URL template</translation>
    </message>
    <message>
        <source>#tooltipSegmentation</source>
        <translation>Add segmentation URL template</translation>
    </message>
    <message>
        <source>#tooltipModel</source>
        <translation>Add 3D model URL template</translation>
    </message>
    <message>
        <source>#tooltipProject</source>
        <translation>Add project URL template</translation>
    </message>
    <message>
        <source>#tooltipFoto</source>
        <translation>Add foto URL template</translation>
    </message>
    <message>
        <source>#tooltipAnnotation</source>
        <translation>Add annotation URL template</translation>
    </message>
    <message>
        <source>#tooltipLink</source>
        <translation>Add external URL template</translation>
    </message>
</context>
<context>
    <name>ConnectedComponentsHistogramWidget</name>
    <message>
        <source>Number of voxels</source>
        <translation>Number of Voxels (log.)</translation>
    </message>
</context>
<context>
    <name>AnnotationsTreeItem</name>
    <message>
        <source>Ellipse area</source>
        <translation>Elliptic area</translation>
    </message>
    <message>
        <source>Rectangle area</source>
        <translation>Rectangular area</translation>
    </message>
    <message>
        <source>Polygon area</source>
        <translation>Polygonal area</translation>
    </message>
    <message>
        <source>Area (any)</source>
        <translation>Area (all types)</translation>
    </message>
</context>
<context>
    <name>TreeItemCreationInteraction</name>
    <message>
        <source>###ScaleFactor</source>
        <translation>Scale factor:</translation>
    </message>
    <message>
        <source>###Center Meshes</source>
        <translation>Center on dataset</translation>
    </message>
</context>
<context>
    <name>SimilarityAnalysisToolWidget</name>
    <message>
        <source>Form</source>
        <translation>Info Browser</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>Hausdorff Distance:</source>
        <translation>Hausdorff-Distance:</translation>
    </message>
    <message>
        <source>Border Distance:</source>
        <translation>Average Border Distance:</translation>
    </message>
    <message>
        <source>Tanimoto Coefficient:</source>
        <translation>Tanimoto Coefficient:</translation>
    </message>
    <message>
        <source>Dice Coefficient:</source>
        <translation>Dice Coefficient:</translation>
    </message>
    <message>
        <source>Volume Difference:</source>
        <translation>Volume Difference:</translation>
    </message>
    <message>
        <source>absolute</source>
        <translation>Absolute</translation>
    </message>
    <message>
        <source>relative</source>
        <translation>Relative</translation>
    </message>
    <message>
        <source>overall</source>
        <translation>Overall</translation>
    </message>
    <message>
        <source>positive</source>
        <translation>Positive</translation>
    </message>
    <message>
        <source>negative</source>
        <translation>Negative</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>not measured</source>
        <translation>not measured</translation>
    </message>
    <message>
        <source>No measurement possible. Input mask is undefined.</source>
        <translation>No measurement possible with currently selected input structure. The structure is empty.</translation>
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
    <name>ApplicationSettingsForm</name>
    <message>
        <source>###ApplicationSettingsPageTitle</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>User Interface</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>Stylesheet:</source>
        <translation>Color Theme:</translation>
    </message>
    <message>
        <source>Show Getting Started Dialog</source>
        <translation>Show Start Center</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>User Profile:</translation>
    </message>
    <message>
        <source>Maximum Visible Object Widgets</source>
        <translation>Maximum Visible Object Widgets:</translation>
    </message>
    <message>
        <source>Auto-Collection Updates:</source>
        <translation>Automatic Collection Updates</translation>
    </message>
    <message>
        <source>Show Dicom Preview:</source>
        <translation>Show DICOM Preview</translation>
    </message>
    <message>
        <source>Show Presentation Mode Help:</source>
        <translation>Show Presentation Mode Help:</translation>
    </message>
    <message>
        <source>Computation</source>
        <translation>Computation</translation>
    </message>
    <message>
        <source>Threads</source>
        <translation>No. of Threads:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Backup Interval</source>
        <translation>Backup Interval (in Minutes):</translation>
    </message>
    <message>
        <source>Light Style</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Dark Style</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>Medical</source>
        <translation>Medical</translation>
    </message>
    <message>
        <source>Scientific</source>
        <translation>Technical</translation>
    </message>
    <message>
        <source>automatic</source>
        <translation>automatic</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>disabled</translation>
    </message>
    <message>
        <source>No language file found</source>
        <translation>Language File Not Found</translation>
    </message>
    <message>
        <source>Cannot load language file for &quot;%1&quot;</source>
        <translation>Cannot load language file for &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>DisplaySettingsForm</name>
    <message>
        <source>###DisplaySettingsPageTitle</source>
        <translation>View</translation>
    </message>
    <message>
        <source>2D Views</source>
        <translation>2D Views (Dataset Views)</translation>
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
        <translation>No Interpolation</translation>
    </message>
    <message>
        <source>Display World Coordinates</source>
        <translation>Display World Coordinates</translation>
    </message>
    <message>
        <source>3D View</source>
        <translation>3D View (World View)</translation>
    </message>
    <message>
        <source>3D Background:</source>
        <translation>Background:</translation>
    </message>
    <message>
        <source>Parallel Projection</source>
        <translation>Parallel Projection</translation>
    </message>
    <message>
        <source>Clip 3D Models</source>
        <translation>Clipping Box Clips 3D Models</translation>
    </message>
    <message>
        <source>Close Clipped Surfaces</source>
        <translation>Close Clipped 3D Models</translation>
    </message>
    <message>
        <source>Volume Renderer</source>
        <translation>Volume Renderer Technique:</translation>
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
        <translation>Segmentation Dataset Blending In Volume Renderer</translation>
    </message>
    <message>
        <source>High Quality Rendering</source>
        <translation>High Quality Volume Rendering</translation>
    </message>
    <message>
        <source>Views</source>
        <translation>Views</translation>
    </message>
    <message>
        <source>Line Width:</source>
        <translation>Line Width:</translation>
    </message>
    <message>
        <source>Tool Color:</source>
        <translation>Tool Color:</translation>
    </message>
    <message>
        <source>Show Logo</source>
        <translation>Show Logo</translation>
    </message>
    <message>
        <source>Stereo 3D</source>
        <translation>Stereo 3D</translation>
    </message>
    <message>
        <source>Stereo 3D type:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>Anaglyph Saturation:</source>
        <translation>Color Saturation:</translation>
    </message>
    <message>
        <source>Best Stereo</source>
        <translation>Best Stereo</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Keep Colors</translation>
    </message>
    <message>
        <source>Invert left/right picture</source>
        <translation>Invert Left and Right Picture</translation>
    </message>
</context>
<context>
    <name>krv::Background3D</name>
    <message>
        <source>Dark Gradient</source>
        <translation>Dark Gradient</translation>
    </message>
    <message>
        <source>Grey Gradient</source>
        <translation>Medium Gradient</translation>
    </message>
    <message>
        <source>Bright Gradient</source>
        <translation>Light Gradient</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>White</source>
        <translation>White</translation>
    </message>
    <message>
        <source>Grey</source>
        <translation>Gray</translation>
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
        <translation>Interlaced</translation>
    </message>
    <message>
        <source>Red-Blue-Anaglyph</source>
        <translation>Red Blue Anaglyph</translation>
    </message>
    <message>
        <source>Red-Cyan-Anaglyph</source>
        <translation>Red Cyan Anaglyph</translation>
    </message>
    <message>
        <source>Green-Magenta-Anaglyph</source>
        <translation>Green Magenta Anaglyph</translation>
    </message>
    <message>
        <source>Crystal Eyes</source>
        <translation>Independent Pictures (Quad Buffer)</translation>
    </message>
</context>
<context>
    <name>krv::settings::ControlsSettingsForm</name>
    <message>
        <source>###ControlsSettingsPageTitle</source>
        <translation>Controls</translation>
    </message>
    <message>
        <source>#VIEWS</source>
        <translation>Views</translation>
    </message>
    <message>
        <source>#WINDOWLEVEL_SENSITIVITY</source>
        <translation>Mouse Sensitivity for Contrast Adjustment:</translation>
    </message>
    <message>
        <source>#2D_VIEWS</source>
        <translation>2D Views (Dataset Views)</translation>
    </message>
    <message>
        <source>#3D_VIEWS</source>
        <translation>3D View (World View)</translation>
    </message>
    <message>
        <source>#CAMERA</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>#INVERT_MOUSEWHEEL</source>
        <translation>Invert Mouse Wheel</translation>
    </message>
    <message>
        <source>#INVERT_AXIS_X</source>
        <translation>Invert X-Axis</translation>
    </message>
    <message>
        <source>#INVERT_AXIS_Y</source>
        <translation>Invert Y-Axis</translation>
    </message>
    <message>
        <source>#KEY_LEFT</source>
        <translation>Key Roll Left:</translation>
    </message>
    <message>
        <source>#KEY_RIGHT</source>
        <translation>Key Roll Right:</translation>
    </message>
    <message>
        <source>#KEY_UP</source>
        <translation>Key Forward:</translation>
    </message>
    <message>
        <source>#KEY_DOWN</source>
        <translation>Key Backwards:</translation>
    </message>
    <message>
        <source>#SPEED_MOVEMENT</source>
        <translation>Movement Speed:</translation>
    </message>
    <message>
        <source>#SPEED_ROLL</source>
        <translation>Roll Speed:</translation>
    </message>
</context>
<context>
    <name>krv::settings::ControlsSettingsForm::KeyPickerWidget</name>
    <message>
        <source>No Key</source>
        <translation>No Key</translation>
    </message>
    <message>
        <source>Press Key</source>
        <translation>Press Any Key</translation>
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
        <translation>Snapshots</translation>
    </message>
    <message>
        <source>#RESTOREFIRSTSNAPSHOT</source>
        <translation>Restore first snapshot after loading a project</translation>
    </message>
    <message>
        <source>DICOM Import</source>
        <translation>DICOM Import</translation>
    </message>
    <message>
        <source>Convert Colors to Greyscale</source>
        <translation>Convert Colors to Greyscale</translation>
    </message>
    <message>
        <source>Convert 4D Datasets Into 3D Datasets (First Point In Time)</source>
        <translation>Convert 4D Datasets into 3D Datasets (First Point in Time)</translation>
    </message>
    <message>
        <source>Stack slices without world embedding</source>
        <translation>Stack Slices without World Embedding</translation>
    </message>
    <message>
        <source>Structure Import</source>
        <translation>Structure Import</translation>
    </message>
    <message>
        <source>Automatic Mask Loading</source>
        <translation>Automatic Segmentation Generation</translation>
    </message>
    <message>
        <source>Automatic Mesh Loading</source>
        <translation>Automatic 3D Model Generation</translation>
    </message>
    <message>
        <source>Recognise Multi Segmentation Automatically</source>
        <translation>Recognise Multi-Segmentation Automatically</translation>
    </message>
    <message>
        <source>Maximal Number of Multi Segmentations: </source>
        <translation>Maximum Number of Multi-Segmentations: </translation>
    </message>
    <message>
        <source>Structure Export</source>
        <translation>Structure Export</translation>
    </message>
    <message>
        <source>Export Segmentations in Full Dataset Size</source>
        <translation>Export Segmentations in Full Dataset Size</translation>
    </message>
    <message>
        <source>###Mesh Import</source>
        <translation>3D Model Import</translation>
    </message>
    <message>
        <source>###Center Meshes</source>
        <translation>Center on dataset</translation>
    </message>
    <message>
        <source>###ScaleFactor</source>
        <translation>Scale factor:</translation>
    </message>
    <message>
        <source>###Cubic Dataset</source>
        <translation>Cubic Dataset</translation>
    </message>
    <message>
        <source>###DefaultDatatype</source>
        <translation>Default dataset type</translation>
    </message>
    <message>
        <source>###DefaultSizeType</source>
        <translation>Default size (type)</translation>
    </message>
    <message>
        <source>###DefaultSizeValue</source>
        <translation>Default size (mm or count)</translation>
    </message>
</context>
<context>
    <name>krv::settings::DefaultSizeType</name>
    <message>
        <source>###Count</source>
        <translation>Voxel Count</translation>
    </message>
    <message>
        <source>###Spacing</source>
        <translation>Voxel Spacing</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>krv::settings::SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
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
        <translation>Configuration</translation>
    </message>
    <message>
        <source>PACS-Profile</source>
        <translation>PACS-Profile:</translation>
    </message>
    <message>
        <source>Test Connection</source>
        <translation>Test Server Availability (TCP-PING)</translation>
    </message>
    <message>
        <source>C-ECHO</source>
        <translation>Test DICOM Association (C-ECHO)</translation>
    </message>
    <message>
        <source>PACS</source>
        <translation>PACS-Server</translation>
    </message>
    <message>
        <source>AE Title</source>
        <translation>AE Title (Transfer):</translation>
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
        <translation>PACS-Model:</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>PACS-Client</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>AE Title (Search):</translation>
    </message>
    <message>
        <source>Use Destination Directory for Receive Mode</source>
        <translation>Automatically save files received in receive mode</translation>
    </message>
    <message>
        <source>Destination Directory</source>
        <translation>Library Directory:</translation>
    </message>
    <message>
        <source>Authentication</source>
        <translation>Security</translation>
    </message>
    <message>
        <source>Certificate Directory</source>
        <translation>Certificate Directory:</translation>
    </message>
    <message>
        <source>Private Key</source>
        <translation>Private Key:</translation>
    </message>
    <message>
        <source>Own Certificate</source>
        <translation>Own Certificate:</translation>
    </message>
    <message>
        <source>Private Key Pass Phrase</source>
        <translation>Private Key Pass Phrase:</translation>
    </message>
    <message>
        <source>Stored; type to replace</source>
        <translation>Stored; type to replace</translation>
    </message>
    <message>
        <source>Select Directory Containing the Certificates</source>
        <translation>Select Certificates Directory</translation>
    </message>
    <message>
        <source>Select Destination Directory for Received DICOMs</source>
        <translation>Select Library Directory for Received DICOM Files</translation>
    </message>
    <message>
        <source>Unable to Connect</source>
        <translation>Server Connection Test Failed</translation>
    </message>
    <message>
        <source>The connection could not be established.</source>
        <translation>It was not possible to connect to the PACS server using TCP.</translation>
    </message>
    <message>
        <source>Connection Successful</source>
        <translation>Server Connection Test Successful</translation>
    </message>
    <message>
        <source>The connection could be established.</source>
        <translation>It was possible to connect to the PACS server using TCP.</translation>
    </message>
    <message>
        <source>Testing Connection ...</source>
        <translation>Testing Server Availability ...</translation>
    </message>
    <message numerus="yes">
        <source>Testing the network connection for a maximum of %n second(s).</source>
        <translation>
            <numerusform>Testing the server availability for %n second.</numerusform>
            <numerusform>Testing the server availability for a maximum of %n seconds.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Testing the DICOM Association for a maximum of %n second(s).</source>
        <translation>
            <numerusform>Testing the DICOM association for %n second.</numerusform>
            <numerusform>Testing the DICOM association for a maximum of %n seconds.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProxySettingsForm</name>
    <message>
        <source>###ProxySettingsPageTitle</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>Proxy Settings</source>
        <translation>Proxy Server</translation>
    </message>
    <message>
        <source>Proxy Type</source>
        <translation>Type:</translation>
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
        <translation>User:</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Test Connectivity</source>
        <translation>Test Proxy Settings</translation>
    </message>
    <message>
        <source>QNetworkProxy::NoProxy</source>
        <translation>No Proxy</translation>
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
        <translation>Network accessibility </translation>
    </message>
    <message>
        <source>Access#2 changed from '</source>
        <translation>changed from state '</translation>
    </message>
    <message>
        <source>Access#3 ' to '</source>
        <translation>' to state '</translation>
    </message>
    <message>
        <source>Access#4 '.</source>
        <translation>'.</translation>
    </message>
    <message>
        <source>NetworkErr#1 Connection check failed with status</source>
        <translation>The proxy settings test failed with </translation>
    </message>
    <message>
        <source>NetworkErr#2 QNetworkReply::NetworkError '</source>
        <translation>Network Error '</translation>
    </message>
    <message>
        <source>NetworkErr#3 '; Description '</source>
        <translation>', Description: '</translation>
    </message>
    <message>
        <source>NetworkErr#4 '.</source>
        <translation>'.</translation>
    </message>
    <message>
        <source>Connection check failed with this QSslError-List:</source>
        <translation>The proxy settings test failed with the following SSL errors: </translation>
    </message>
    <message>
        <source>SslErr#1 Error #</source>
        <translation>Error No. </translation>
    </message>
    <message>
        <source>SslErr#2 : Type '</source>
        <translation>: Type '</translation>
    </message>
    <message>
        <source>SslErr#3 '; Decription '</source>
        <translation>'; Description '</translation>
    </message>
    <message>
        <source>SslErr#4 '.</source>
        <translation>'.</translation>
    </message>
    <message>
        <source>Errors occured</source>
        <translation>Errors occured</translation>
    </message>
    <message>
        <source>The proxy test resulted in errors.</source>
        <translation>The proxy settings test resulted in errors.</translation>
    </message>
    <message>
        <source>Connection Check OK</source>
        <translation>Proxy Settings OK</translation>
    </message>
    <message>
        <source>The proxy test was OK.</source>
        <translation>The proxy settings test was successful.</translation>
    </message>
</context>
<context>
    <name>DcmPatientListModel</name>
    <message>
        <source>Unknown</source>
        <translation>[Unknown]</translation>
    </message>
    <message>
        <source>Patient name</source>
        <translation>Patient Name</translation>
    </message>
    <message>
        <source>Patient Birthdate</source>
        <translation>Birthdate</translation>
    </message>
</context>
<context>
    <name>DcmStudyListModel</name>
    <message>
        <source>Description</source>
        <translation>Study Description</translation>
    </message>
    <message>
        <source>Number of images</source>
        <translation>No. of Files</translation>
    </message>
</context>
<context>
    <name>DicomBrowser</name>
    <message>
        <source>Export Patient</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Upload Patient to PACS</source>
        <translation>Upload to PACS</translation>
    </message>
    <message>
        <source>Delete Patient</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Export Series</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Upload Series to PACS</source>
        <translation>Upload to PACS</translation>
    </message>
    <message>
        <source>Delete Series</source>
        <translation>Delete</translation>
    </message>
    <message numerus="yes">
        <source>%n patient(s)</source>
        <translation>
            <numerusform>%n patient</numerusform>
            <numerusform>%n patients</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n patient(s) selected</source>
        <translation>
            <numerusform>%1 of %n patient selected</numerusform>
            <numerusform>%1 of %n patients selected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n serie(s)</source>
        <translation>
            <numerusform>%n series</numerusform>
            <numerusform>%n series</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n serie(s) selected</source>
        <translation>
            <numerusform>%1 of %n series selected</numerusform>
            <numerusform>%1 of %n series selected</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AdaptiveIntensityParameterWidget</name>
    <message>
        <source>Mask</source>
        <translation>Region</translation>
    </message>
    <message>
        <source>Set mask dataset</source>
        <translation>Dataset</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Gradient Form</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>Start Area</source>
        <translation>Start Area</translation>
    </message>
    <message>
        <source>directionDescription</source>
        <translation>Straight Gradient along Axis</translation>
    </message>
    <message>
        <source>startAreaDescription</source>
        <translation>Free Gradient with Start Area</translation>
    </message>
    <message>
        <source>Intensity control</source>
        <translation>Leveling Function</translation>
    </message>
    <message>
        <source>Set destination value</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Compute destination value from markers</source>
        <translation>Intensity</translation>
    </message>
    <message>
        <source>DestinationIntensityTitle</source>
        <translation>Set Leveling Intensity</translation>
    </message>
    <message>
        <source>Start Intensity: </source>
        <translation>Leveling Correction Start Value: </translation>
    </message>
    <message>
        <source>Destination Intensity: </source>
        <translation>Leveling Correction Destination Value: </translation>
    </message>
    <message>
        <source>MarkAreasForSimilarIntensity</source>
        <translation>Mark Areas of Identical Intensity</translation>
    </message>
    <message>
        <source>Delete all markers</source>
        <translation>Delete All</translation>
    </message>
    <message>
        <source>Size of Neighborhood: </source>
        <translation>Neighborhood of Markers for Intensity Evaluation: </translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message numerus="yes">
        <source>Markers: %n</source>
        <translation>
            <numerusform>Marker Count: %n</numerusform>
            <numerusform>Marker Count: %n</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>krv::MultimediaExportDialog</name>
    <message>
        <source>###MultimediaExportDialogTitle</source>
        <translation>Export Multimedia</translation>
    </message>
    <message>
        <source>###ButtonTextAccept</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>###ButtontextReject</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>###Failed to Create Directory</source>
        <translation>Failed to Create Directory</translation>
    </message>
    <message>
        <source>###Could not create subdirectory to save pictures.</source>
        <translation>Could not create the subdirectory forthe picture export.</translation>
    </message>
    <message>
        <source>###OverwritePermissionTitle</source>
        <translation>Overwrite Multimedia Export</translation>
    </message>
    <message>
        <source>###Do you want to overwrite %1?</source>
        <translation>Do you want to overwrite "%1"?</translation>
    </message>
</context>
<context>
    <name>krv::SegmentationSeparationTool</name>
    <message>
        <source>###Error description: %1</source>
        <translation>Error description: %1</translation>
    </message>
    <message>
        <source>### Initial CCA failed</source>
        <translation>Initial connected component analysis failed.</translation>
    </message>
    <message>
        <source>###Too many components (%1).</source>
        <translation>There are too many components (%1). Use another tool first, to reduce the number of components in this segmentation.</translation>
    </message>
    <message>
        <source>###Identical local maxima</source>
        <translation>Identical local maxima detected. Place the seed points somewhere else.</translation>
    </message>
    <message>
        <source>###Invalid local maximum</source>
        <translation>Invalid local maxima. Place the seed points somewhere else.</translation>
    </message>
    <message>
        <source>###Too many output segmantations</source>
        <translation>Too many resulting segmentations.</translation>
    </message>
    <message>
        <source>###Only one result segmentation without undecided voxels</source>
        <translation>Only one result segmentation without undecided voxels.</translation>
    </message>
    <message>
        <source>###Only one result segmentation with undecided voxels</source>
        <translation>Only one result segmentation with undecided voxels.</translation>
    </message>
    <message>
        <source>###Segmentation A is parent of segmentation B</source>
        <translation>Segmentation A is parent of segmentation B.</translation>
    </message>
    <message>
        <source>###Segmentation B is parent of segmentation A</source>
        <translation>Segmentation B is parent of segmentation A.</translation>
    </message>
    <message>
        <source>###Not enough memory for the separation</source>
        <translation>There is not enough memory for this separation. Nothing was changed.</translation>
    </message>
    <message>
        <source>### Separation area</source>
        <comment>Name of the separation tool output plane annotations</comment>
        <translation>Separation area</translation>
    </message>
</context>
<context>
    <name>MeshAdjustSizeToolWidget</name>
    <message>
        <source>Count of cells:</source>
        <translation>Number of Triangles:</translation>
    </message>
</context>
</TS>
