/*
 * Instantiates convertFrames for short voxels, so callers elsewhere need only its declaration.
 */
#include "dicom/DcmReadImageFrames.h"

KRV_DCM_READ_IMAGE_INSTANCE(short)
