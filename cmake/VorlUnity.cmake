# Sources that compile on their own in a batched build: each declares, at
# file scope, a name that a neighbour of its target declares too (or leaks a
# name or macro into the sources after it). Paths from the project's root.
set(VORL_UNITY_EXCLUDED
  src/actors/View2DPolyDataClippingActor.cpp
  src/dataset/Dataset.cpp
  src/dataset/DatasetMemory.cpp
  src/dataset/Dataset_copy.cpp
  src/dataset/VTKWrapperDatasetFileReadWrite.cpp
  src/dicom/DcmReadSeries.cpp
  src/export/MeshExporter.cpp
  src/io/MetaHeaderImport.cpp
  src/kernel/CRStructureAppearance.cpp
  src/kernel/InformationTreeNode.cpp
  src/model/Face3D.cpp
  src/model/SMSM3D.cpp
  src/model/SMSM_construction.cpp
  tests/core/MathematicsHullTest.cpp
  tests/core/NumericCastTest.cpp
  tests/dataset/graph/DatasetMemoryTest.cpp
  tests/dataset/graph/FilterDatasetTest.cpp
  tests/dataset/images/ImageDatasetTest.cpp
  tests/dataset/images/ImageDatasetTiffTest.cpp
  tests/datasetops/CopyConvertTest.cpp
  tests/datasetops/DispatchBaseTest.cpp
  tests/datasetops/MaskBooleanOpsTest.cpp
  tests/datasetops/MeasurementsTest.cpp
  tests/datasetops/MorphologyTest.cpp
  tests/datasetops/ValueHistogramsTest.cpp
  tests/io/ImportersTest.cpp
  tests/kernel/CaseRecordSchemaTest.cpp
  tests/mainwindow/MainWindowViewportsTest.cpp
  tests/mainwindow/OpenCascadeReadBack.cpp
  tests/model/SMSMPlacementTest.cpp
  tests/project/ContainerProjectTest.cpp
  tests/project/ProjectSaveOpenTest.cpp
  tests/project/ProjectSaverTest.cpp
  tests/resources/TaskFrameworkTest.cpp
  tests/tools/RegionHistogramsTest.cpp
  tests/tools/ThresholdEstimatorTest.cpp
  tests/views/View2DRenderingTest.cpp
  tests/views/View2DTest.cpp
  tests/vtk/MarchingCubesRelaxationTest.cpp
  tests/vtk/MarchingCubesTest.cpp
  tests/vtk/MarchingCubesTriangleCountTest.cpp
  tests/vtkAddons/SliceRenderingTest.cpp
)

# Marks the excluded sources of the current folder; called where a folder's
# target is made, since source properties belong to a folder.
function(vorl_unity_exclusions)
  foreach(path IN LISTS VORL_UNITY_EXCLUDED)
    set(file ${PROJECT_SOURCE_DIR}/${path})
    get_filename_component(dir ${file} DIRECTORY)
    string(FIND "${dir}/" "${CMAKE_CURRENT_SOURCE_DIR}/" at)
    if(at EQUAL 0)
      set_source_files_properties(${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
