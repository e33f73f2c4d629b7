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
  src/model/Spring.cpp
  src/tools/regiongrowing/RegionGrowingRollBack.cpp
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
  tests/mainwindow/DicomCollectionPacsWindowTest.cpp
  tests/mainwindow/MainWindowViewportsTest.cpp
  tests/mainwindow/OpenCascadeReadBack.cpp
  tests/model/SMSMPlacementTest.cpp
  tests/project/ContainerProjectTest.cpp
  tests/project/ProjectSaveOpenTest.cpp
  tests/project/ProjectSaverTest.cpp
  tests/tasks/TaskFrameworkTest.cpp
  tests/tools/thresholds/RegionHistogramsTest.cpp
  tests/tools/thresholds/ThresholdEstimatorTest.cpp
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

# A short last batch parses the same headers once more for a few sources:
# when the last batch of <target> would hold fewer than half a batch, its
# sources join the other batches (which then grow by a source or two).
function(vorl_unity_batches target)
  if(NOT VORL_UNITY_BUILD)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  set(n 0)
  foreach(src IN LISTS srcs)
    if(src MATCHES "\\.(cpp|cxx|cc)$")
      get_source_file_property(alone ${src} SKIP_UNITY_BUILD_INCLUSION)
      if(NOT alone)
        math(EXPR n "${n} + 1")
      endif()
    endif()
  endforeach()
  set(size ${VORL_UNITY_BUILD_BATCH_SIZE})
  math(EXPR batches "(${n} + ${size} - 1) / ${size}")
  math(EXPR last "${n} - (${batches} - 1) * ${size}")
  math(EXPR half "${size} / 2")
  if(batches GREATER 1 AND last LESS half)
    math(EXPR fewer "${batches} - 1")
    math(EXPR per "(${n} + ${fewer} - 1) / ${fewer}")
    set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${per})
  endif()
endfunction()
