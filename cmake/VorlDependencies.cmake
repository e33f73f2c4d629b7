set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE)
# Third-party packages, found once for the whole tree. Each target links only
# what its own folder needs.
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(CGAL REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(TIFF REQUIRED COMPONENTS CXX)
find_package(PNG REQUIRED)
# The XML parser VTK reads with: the nesting of VTK XML files is counted by it
# before VTK's reader parses them.
find_package(EXPAT REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS system filesystem regex date_time)
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network Xml PrintSupport Concurrent OpenGL Svg Test)
find_package(VTK 9.1 REQUIRED COMPONENTS
  CommonCore CommonDataModel CommonExecutionModel CommonMath CommonTransforms
  FiltersCore FiltersGeneral FiltersGeometry FiltersSources
  ImagingCore ImagingColor ImagingStencil
  IOImage IOXML IOLegacy IOGeometry IOPLY IOExport
  RenderingCore RenderingOpenGL2 RenderingVolume RenderingVolumeOpenGL2
  RenderingAnnotation RenderingFreeType InteractionStyle InteractionWidgets
  GUISupportQt)
# DICOM: logging (oflog) and the network layer's connection time-out (dcmnet)
# for the start-up; the DICOM subsystems use more of it.
find_package(DCMTK REQUIRED CONFIG)
# Slice smoothing filters (Gaussian, median, bilateral) in the typed dataset
# operations.
find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc)
