#pragma once

// FFmpeg::Video::Error lives with the video encoder.
#include "multimedia/FFmpegVideo.h"
