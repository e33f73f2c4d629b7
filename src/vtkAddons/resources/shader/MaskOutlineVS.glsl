//VTK::System::Dec

// The quad corners arrive in clip coordinates already.
attribute vec4 vertexMC;
attribute vec2 tcoordMC;
varying vec2 tcoordVC;

void main()
{
  tcoordVC = tcoordMC;
  gl_Position = vertexMC;
}
