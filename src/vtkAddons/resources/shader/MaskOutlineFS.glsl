//VTK::System::Dec

varying vec2 tcoordVC;
uniform sampler2D source;
uniform ivec2 viewport_size;
uniform float line_width;

//VTK::Output::Dec

// Inside a mask the composed overlay is shown as rendered; a pixel whose
// colour differs from one of its four neighbours (line_width pixels away)
// becomes an opaque outline in the un-premultiplied mask colour.
void main()
{
  float dx = line_width / float(viewport_size.x);
  float dy = line_width / float(viewport_size.y);
  vec4 centre = texture2D(source, tcoordVC);
  vec4 top = texture2D(source, tcoordVC - vec2(0.0, dy));
  vec4 left = texture2D(source, tcoordVC - vec2(dx, 0.0));
  vec4 bottom = texture2D(source, tcoordVC + vec2(0.0, dy));
  vec4 right = texture2D(source, tcoordVC + vec2(dx, 0.0));
  float e = 1.0 / 255.0;
  bool outline = distance(centre.rgb, top.rgb) >= e || distance(centre.rgb, left.rgb) >= e ||
                 distance(centre.rgb, bottom.rgb) >= e || distance(centre.rgb, right.rgb) >= e;
  if (centre.a < e)
    gl_FragData[0] = vec4(0.0, 0.0, 0.0, 0.0);
  else if (outline)
    gl_FragData[0] = vec4(centre.rgb / centre.a, 1.0);
  else
    gl_FragData[0] = centre;
}
