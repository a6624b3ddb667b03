/*
 * zovrik3d: the engine's C call surface.
 *
 * Every export has C linkage and is named with a leading underscore. Integers are signed
 * 32-bit, reals are `long double` (80-bit extended on x86-64), texts are zero-terminated
 * Shift-JIS (CP932) byte strings. Results are 1 (or a new object index) for success and
 * 0 or -1 for failure; "flag" results are 0 or 1. A bad object index, or an object of the
 * wrong kind, does nothing and returns 0. The engine never keeps a pointer to caller memory.
 *
 * The editor includes this header only for the function types; it binds the library at
 * run time by name.
 */
#ifndef ZOVRIK3D_H
#define ZOVRIK3D_H

#include <stdint.h>

#ifdef __cplusplus
#define ZOVRIK_EXTERN_C extern "C"
#else
#define ZOVRIK_EXTERN_C
#endif

#define ZOVRIK_API ZOVRIK_EXTERN_C __attribute__((visibility("default")))

/* The engine's real type: an 80-bit extended real. */
typedef long double ZReal;

/* Receives every message the engine shows: the caption and the text, both UTF-8. */
typedef void (*ZMessageHandler)(const char* caption, const char* text, void* context);

/* ---- Library and objects ---------------------------------------------------------- */

/* The library's interface version: 9. */
ZOVRIK_API int _Ver(void);

/* Copies the banner ("zovrik3d.dll", a line feed, a one-line notice) into buffer.
   Never writes more than size bytes. Returns 1 when the banner and its terminator fit;
   0 when they do not (the buffer then holds size-1 bytes and no terminator) or size < 1. */
ZOVRIK_API int _GetCopyRight(char* buffer, int size);

/* 0 when the 3D window was never set up or has been closed, 2 while dropped files wait,
   else 1. Pumps the engine's own window events when the host has no Qt application. */
ZOVRIK_API int _Ceck3D(void);

/* Destroys the object at index; later objects move down by one. Bad index: nothing. */
ZOVRIK_API void _DelObject(int object);

/* Sends every engine message to handler instead of a message box; null restores the
   default (a modal box titled with the caption when a Qt widget application exists, else
   one line "caption: text" on standard error). */
ZOVRIK_API void _SetMessageHandler(ZMessageHandler handler, void* context);

/* ---- Loading objects by file type ------------------------------------------------------ */

/* Loads a file into a new object chosen by the end of its name: ROK (last three characters,
   any case) as a mesh object with the default import options (no optimising, enclosed faces
   removed, smoothing at 90 degrees), X (last character) as a mesh object, P3D as a human
   model. -1 for an empty name, with 10 or more objects loaded, for another ending, or when
   the load fails (its messages shown, the object list unchanged). */
ZOVRIK_API int _LoadObject(const char* file);

/* Loads a ROK file as a mesh object with the given import options (flags 0 off, else on;
   angle in degrees). The index of the new object, or -1. No object limit. */
ZOVRIK_API int _LoadObjectRok(const char* file, unsigned char optimise, unsigned char removeFaces,
                              unsigned char smoothing, double angle);

/* The same, turned by an axis code: 1 leaves the mesh as it is, 2 to 24 select one of the
   rotations that map the coordinate axes onto each other. */
ZOVRIK_API int _LoadObjectRokAxis(const char* file, unsigned char optimise,
                                  unsigned char removeFaces, unsigned char smoothing, double angle,
                                  int axis);

/* ---- Placement and mesh objects' geometry ------------------------------------------ */

/* Places an object of any kind: position (px, py, pz), orientation q x T where q = (w, x, y, z)
   and T = (sqrt(1/2), 0, 0, sqrt(1/2)) is a quarter turn about +z (the object is turned about
   its own z axis first), placement scale 1. Returns 1, or 0 when there is no such object. */
ZOVRIK_API int _SetObjectPA(int object, ZReal px, ZReal py, ZReal pz, ZReal w, ZReal x, ZReal y,
                            ZReal z);

/* Places an object of any kind: position, orientation (w, x, y, z) as given, placement scale.
   Returns 1, or 0 when there is no such object. */
ZOVRIK_API int _SetObjectPAScale(int object, ZReal px, ZReal py, ZReal pz, ZReal w, ZReal x,
                                 ZReal y, ZReal z, ZReal scale);

/* Scales a mesh object's geometry by factor on all three axes; repeated calls multiply. */
ZOVRIK_API void _Scale(int object, ZReal factor);

/* The largest extent (max - min on one axis) of a mesh object's geometry; 0 for anything else. */
ZOVRIK_API ZReal _GetDimension(int object);

/* Saves a mesh object's geometry as a binary X file with normals, texture coordinates, materials
   and texture name. Inverted result: 0 when the file was written (or there is no mesh object),
   1 when the save failed, which leaves any earlier file of that name as it was. */
ZOVRIK_API int _SaveX(int object, const char* file);

/* Appends the sample cube (edge 1.2, faces coloured) as a new mesh object at the scene's origin,
   without any object limit. Returns its index. */
ZOVRIK_API int _SampleModel(void);

/* ---- Procedural objects ------------------------------------------------------------ */

/* Appends a white one-sided plane of width x depth in y = 0 (front up); with a texture file the
   image repeats repeatsU times across the width and repeatsV across the depth (below 1 counts
   as 1). An unreadable texture leaves the plane untextured. No object limit; returns the index. */
ZOVRIK_API int _MakeObjectPlane(ZReal width, ZReal depth, int repeatsU, int repeatsV,
                                const char* texture);

/* Appends a white sphere of radius with divisions 3 to 64 (2n(n-1) faces), the texture (if any)
   wrapped cylindrically about its vertical axis. Returns the index, or -1 (adding nothing) for
   divisions outside 3 to 64 or when 10 or more objects are loaded. */
ZOVRIK_API int _MakeObjectSphere(ZReal radius, int divisions, const char* texture);

/* ---- 3D window and look ------------------------------------------------------------ */

/* Opens the engine's top-level 3D window (title, client position and size in screen pixels)
   with an OpenGL 3.3 core surface, and sets up drivers, device, viewport, scene, camera and
   lights; the viewport's field is front * 24 / zoom, the zoom truncated to a whole number.
   The owner is not used, the instance neither. Returns the window's native id, or 0 when the
   window, a driver or the device cannot be made (title null included), and when the engine
   was already set up in this load (running or closed); the engine then stays as it was. */
ZOVRIK_API intptr_t _Init3DWindow(intptr_t owner, void* instance, const char* title, int x, int y,
                                  int width, int height, ZReal front, ZReal back, ZReal zoom);

/* Sets the engine up like _Init3DWindow, but drawing into an offscreen framebuffer of
   width x height pixels. The engine then counts as running. 1 on success, else 0. */
ZOVRIK_API int _InitOffscreen(int width, int height, ZReal front, ZReal back, ZReal zoom);

/* Copies the last drawn frame, top row first, 3 bytes (R, G, B) a pixel. width and height
   receive the view's size whenever there is a view. 1 on success; 0 when there is no view or
   no drawn frame yet, or capacity is below width * height * 3. */
ZOVRIK_API int _CaptureView(unsigned char* rgb, int capacity, int* width, int* height);

/* The scene background becomes (red, green, blue) / 255; takes effect with the next frame.
   Returns 0 (the platform's success code). */
ZOVRIK_API int _SetBack(int red, int green, int blue);

/* While the engine runs: zoom takes the value (unrounded) and the field becomes
   front * 24 / zoom. A zoom giving no positive finite field changes nothing. */
ZOVRIK_API void _SetZoom(ZReal zoom);

/* The directional light's colour becomes (intensity, intensity, intensity). 0 on success,
   -1 when there is no view. */
ZOVRIK_API int _SetLight(ZReal intensity);

/* The ambient light's colour becomes (intensity, intensity, intensity). 0 on success, -1
   when there is no view. */
ZOVRIK_API int _SetLightEnvironment(ZReal intensity);

/* Stores the direction the directional light shines along (engine coordinates); used from the
   next frame on. Always 1. */
ZOVRIK_API int _SetLightVector(ZReal x, ZReal y, ZReal z);

/* ---- Drawing ---------------------------------------------------------------------- */

/* Draws one frame on the system's millisecond clock: playing motions advance by the time
   since the previous call, every object, the camera and the light are placed, the scene is
   drawn. Resets the x87 control word first. 0 when the engine is not running (nothing
   happens), 2 while dropped files wait, else 1 (also when drawing failed). Pumps the engine's
   window events when the host has no Qt application. */
ZOVRIK_API int _Render3D(void);

/* As _Render3D, on the caller's clock: seconds, rounded to whole milliseconds. */
ZOVRIK_API int _Render3DatTime(ZReal seconds);

/* ---- Camera, mouse and dropped files ----------------------------------------------- */

/* Stores the camera target (tx, ty, tz) and rotation (w, x, y, z); used from the next frame
   on. Navigation offset and orbit rotation are kept. Always 1. */
ZOVRIK_API int _SetCamera(ZReal tx, ZReal ty, ZReal tz, ZReal w, ZReal x, ZReal y, ZReal z);

/* Chooses what the mouse buttons do: 0 resets navigation (offset 0, orbit identity, step 0);
   1 to 4 choose the navigation mode and take step; 9 to 12 as 1 to 4. Modes of 8 and above
   make the light turn with the orbit rotation, lower ones stop that. */
ZOVRIK_API void _SetMouseMode(int mode, ZReal step);

/* Not 0: every handled mouse move in the 3D window draws a frame. */
ZOVRIK_API void _UpdateByMouse(int draw);

/* Writes the navigation offset (3 reals) and orbit rotation (w, x, y, z) and returns 1;
   in navigation mode 0, or with a null pointer, writes nothing and returns 0. */
ZOVRIK_API int _GetCameraOffsetPA(ZReal* offset3, ZReal* rotation4);

/* Hands out the names of the files last dropped on the 3D window, separated by line feeds.
   Writes at most min(size, 2048) bytes. 0 when no names wait, or buffer is null or size < 1
   (names keep waiting), or the names and their terminator do not fit (the buffer then holds
   the first bytes, unterminated); else 1. Names handed out no longer wait. */
ZOVRIK_API int _GetDropFileName(char* buffer, int size);

/* ---- Human model structure ----------------------------------------------------------- */
/* Every export below takes the object index first; an index that names no human model does
   nothing and returns 0. Part names are Shift-JIS, at most 31 bytes. */

/* Gives the model the default 16-part skeleton (names, parents, mirror partners); parts that
   existed keep their groups, sides, joints and standard rotations. */
ZOVRIK_API void _NewHML(int object);

/* Replaces the skeleton: count parts (1 to 100000) with parents[i] and mirrors[i] (each -1 or a
   part index) and the i-th LF-separated line of names as part i's name (a missing line gives an
   empty name). Every pose of the pose list follows the new part count. Returns 1, or 0 changing
   nothing for a count, parent or mirror out of range, a null array or a name over 31 bytes. */
ZOVRIK_API int _ModHML(int object, int count, const int* parents, const int* mirrors,
                       const char* names);

/* Reports the part count, each part's parent and mirror (arrays of the part count) and the
   names joined by LF into names. Returns 1, or 0 for a model without parts or when the names
   and their terminator do not fit capacity bytes (names then holds the first capacity bytes,
   unterminated). */
ZOVRIK_API int _GetHML(int object, int* count, int* parents, int* mirrors, char* names,
                       int capacity);

/* Reports the ROK file's base name (into 64 bytes), the three mesh flags (0 or 1), the
   smoothing angle in degrees, the origin, the part count and the scale. Null outputs are
   skipped. Returns 1. */
ZOVRIK_API int _GetHMLStatus(int object, char* rokName64, unsigned char* optimise,
                             unsigned char* smoothing, unsigned char* removeFaces, double* angle,
                             ZReal* origin3, int* partCount, double* scale);

/* The number of groups of the imported ROK file. */
ZOVRIK_API int _GetnGroup(int object);

/* 1 when group is in 0..group count-1 and has a mesh. */
ZOVRIK_API int _CheckGroup(int object, int group);

/* Reports a part's four groups, side (0 centre, 1 left, 2 right), joint, standard rotation
   (w, x, y, z) and parent. 0 for a part index outside the parts. */
ZOVRIK_API int _GetPart(int object, int part, int* groups4, int* side, ZReal* joint3,
                        ZReal* rotation4, int* parent);

/* Sets a part's four group numbers (-1 for an unused slot); in display states 3 to 5 the meshes
   move to their new parts at once. */
ZOVRIK_API void _ModifyPartsGroup(int object, int part, const int* groups4);

/* Sets the factor for the root translation of shown poses and motions and for the marks. */
ZOVRIK_API void _SetMHLScale(int object, ZReal scale);

/* Shows one group alone (display state 1); a group out of range does nothing. */
ZOVRIK_API void _DspOnlyGroups(int object, int group);

/* Shows one part's groups alone (display state 2); a part out of range does nothing. */
ZOVRIK_API void _DspOnlyParts(int object, int part);

/* Shows the whole imported ROK model unposed (display state 0). */
ZOVRIK_API void _RokPause(int object);

/* ---- HML files ----------------------------------------------------------------------- */

/* Writes the model as an "HML003" file. The file is replaced only when the whole text was
   written; otherwise "ファイル：%sに書き込めません。" is shown, the old file stays and the result is
   0. 0 (no file) for a model without parts. */
ZOVRIK_API int _SaveHML(int object, const char* file);

/* ---- Poses ------------------------------------------------------------------------------ */

/* Display state 3: every part frame at the root frame's origin, unrotated. */
ZOVRIK_API void _InitPause(int object);

/* Display state 4: the standard pose. */
ZOVRIK_API void _StandardPause(int object);

/* Display state 5: the first min(count, part count) rotations (w, x, y, z each) replace those
   of the model's current pose and the figure is shown in it; the root position is not used. */
ZOVRIK_API void _OriginalPause(int object, int count, const ZReal* rotations, ZReal x, ZReal y,
                               ZReal z);

/* As _OriginalPause, and the whole figure moves by (x, y, z) times the model's scale. */
ZOVRIK_API void _PauseVector(int object, int count, const ZReal* rotations, ZReal x, ZReal y,
                             ZReal z);

/* Turns a part's standard rotation by (w, x, y, z) in model axes; its parents stay. */
ZOVRIK_API void _rotPartABS(int object, int part, ZReal w, ZReal x, ZReal y, ZReal z);

/* Moves a part's joint by (dx, dy, dz). */
ZOVRIK_API void _tranMarkABS(int object, int part, ZReal dx, ZReal dy, ZReal dz);

/* Copies a part's standard rotation and joint, mirrored in y, to its partner; a part without
   partner is made symmetric (x and z of its rotation and y of its joint become 0). */
ZOVRIK_API void _setSameLR(int object, int part);

/* Appends a pose named "新規のポーズ" with identity rotations and root 0, 0, 0, unless the last
   pose already has that name. */
ZOVRIK_API void _addNewHumanPauseList(int object);

/* The name of the n-th pose (from 0) into a 64-byte buffer; 0 for n out of range. */
ZOVRIK_API int _GetHumanPauseListName(int object, int n, char* buffer);

/* Copies the named pose's root position and first min(n, pose count) rotations (4n reals);
   the rest of rotations is left alone. 0 when no pose has the name. */
ZOVRIK_API int _getHumanPause(int object, const char* name, int n, ZReal* rotations,
                              ZReal* root3);

/* Sets the named pose's root position, its first min(n, pose count) rotations and every
   further rotation to the identity. 0 when no pose has the name. */
ZOVRIK_API int _SetHumanPause(int object, const char* name, int n, const ZReal* rotations,
                              ZReal x, ZReal y, ZReal z);

/* Renames a pose; 0 when a pose already has the new name or none has the old one. Names are
   at most 63 bytes; a longer one is cut on a whole character. */
ZOVRIK_API int _ChangeHumanPauseListName(int object, const char* oldName, const char* newName);

/* Removes the first pose of that name; 0 when none has it. */
ZOVRIK_API int _DeleteHumanPauseListName(int object, const char* name);

/* Turns a part of the named pose by (w, x, y, z) in model axes. 0 for a missing name, a part
   outside the pose or a cyclic parent chain. */
ZOVRIK_API int _rotPartABSHumanPauseList(int object, const char* name, int part, ZReal w,
                                         ZReal x, ZReal y, ZReal z);

/* ---- HPS files ----------------------------------------------------------------------- */

/* Appends the poses of an "HPS000" or "HPS002" file. 1; or 0, appending nothing, at the first
   line that cannot be read or parsed, for an "HPS002" file without its end line, a name equal
   to an end line, or counts the file cannot hold. */
ZOVRIK_API int _LoadHPS(int object, const char* file);

/* Writes the pose list as an "HPS002" file; an empty list writes no file. The file is replaced
   only when the whole text was written; otherwise "ファイル：%sに書き込めません。" is shown and the
   old file stays. */
ZOVRIK_API void _SaveHPS(int object, const char* file);

/* ---- Joint and origin marks -------------------------------------------------------------- */

/* Shows the joint mark at the part's joint, or for a negative part at (0, 0, -scale); a part
   number at or above the part count does nothing. */
ZOVRIK_API void _EnableMark(int object, int part);

/* Shows the joint mark at (x, y, z) of the model's root frame. */
ZOVRIK_API void _EnableMarkP(int object, ZReal x, ZReal y, ZReal z);

/* Hides the joint mark. */
ZOVRIK_API void _DisableMark(int object);

/* ---- Human-model loads --------------------------------------------------------------------- */

/* A new human model from the face groups of a ROK file: one mesh per group, read by the file's
   base name in the current directory (found case-insensitively when the exact name is
   missing). Returns the new object index; a file that cannot be read still gives a model
   without groups. -1 after "rokファイル:%sがオープンできません。" for a name without the ROK
   extension (or of 256 bytes or more). */
ZOVRIK_API int _LoadObjectGroupsRok(const char* file, unsigned char optimise,
                                    unsigned char removeFaces, unsigned char smoothing,
                                    double angle);

/* A new human model from an HML file (versions 0 to 3), its meshes built from the ROK file it
   names. Returns the new object index, or -1 after "rokファイル:%sがオープンできません。" when the
   HML file cannot be read. */
ZOVRIK_API int _LoadHML(const char* file);

/* ---- Commands ------------------------------------------------------------------------ */
/* A human object's commands are its motions, numbered from 0 in list order, then its poses,
   numbered on after the motions. */

/* The name of command n into buffer (which must hold 64 bytes). 1, or 0 for n out of range. */
ZOVRIK_API int _GetCommadName(int object, int n, char* buffer);

/* Starts the motion of that name (play time 0, advancing with every drawn frame) or, when no
   motion has the name, shows the pose of that name with its root position and stops playing.
   1, or 0 when neither exists. A motion shadows a pose of the same name. */
ZOVRIK_API int _SetCommadName(int object, const char* name);

/* Stops the motion that plays; the play time and the pose shown stay. */
ZOVRIK_API void _StopMove(int object);

/* Sets the playback speed factor, taken as given (0 holds the motion, negative plays it
   backwards). */
ZOVRIK_API void _SetSpeed(int object, ZReal speed);

/* ---- Motions ------------------------------------------------------------------------- */
/* A motion is keys poses (one rotation per part and a root position each) spread evenly over
   a period in seconds, repeating or not. Operations on keys return 0, changing nothing, for
   a missing motion, one without keys or parts, or a key or part out of range. */

/* Appends a motion named "新規のポーズ" of keys identity keys (roots 0, 0, 0), repeat flag 1 and
   the period, unless the last motion already has that name. A key count outside 1..10000
   adds nothing. */
ZOVRIK_API void _AddHumanMoveListNew(int object, int keys, ZReal period);

/* The name of the n-th motion (from 0) into a 64-byte buffer; 0 for n out of range. */
ZOVRIK_API int _GetHumanMoveListName(int object, int n, char* buffer);

/* Renames a motion; 0 when a motion already has the new name or none has the old one. */
ZOVRIK_API int _ChangeHumanMoveListName(int object, const char* oldName, const char* newName);

/* Removes the first motion of that name; 0 when none has it. */
ZOVRIK_API int _DeleteHumanMoveListName(int object, const char* name);

/* The motion's key count; 0 for a missing motion or one without keys or parts. */
ZOVRIK_API int _GetHumanMoveListCycle(int object, const char* name);

/* The motion's period in seconds; 0 for a missing motion or one without keys or parts. */
ZOVRIK_API ZReal _GetHumanMoveListPeriod(int object, const char* name);

/* Sets the period (stored as a double, any value; one not above 0 cannot be played). */
ZOVRIK_API void _setHumanMoveListPeriod(int object, const char* name, ZReal period);

/* 1 when the motion repeats (its flag is not 0), else 0. */
ZOVRIK_API int _GetHumanMoveListWaveFlg(int object, const char* name);

/* Stores the repeat flag as given: 0 off, anything else on. */
ZOVRIK_API void _SetHumanMoveListWaveFlg(int object, const char* name, signed char flag);

/* Copies the key's root position and its first min(n, part count) rotations (4n reals); the
   rest of rotations is left alone. */
ZOVRIK_API int _getPauseVectorHML(int object, const char* name, int key, int n, ZReal* rotations,
                                  ZReal* root3);

/* Sets the key's first min(n, part count) rotations, every further one to the identity, and
   its root position. */
ZOVRIK_API int _SetPauseVectorHML(int object, const char* name, int key, int n,
                                  const ZReal* rotations, ZReal x, ZReal y, ZReal z);

/* Turns a part in the key by (w, x, y, z) in model axes (its ancestors' rotations taken from
   the same key, the chain from the model's parents). 0 also for a cyclic chain. */
ZOVRIK_API int _rotPartABSHumanMoveList(int object, const char* name, int part, int key, ZReal w,
                                        ZReal x, ZReal y, ZReal z);

/* Sets the part's rotation in the key to the identity. */
ZOVRIK_API int _InitPartABSHumanMoveList(int object, const char* name, int part, int key);

/* Writes the part's rotation in the key, mirrored in y, into the key half a cycle later
   ((key + keys / 2) mod keys): into the part's mirror partner, or into the part itself when it
   has none. */
ZOVRIK_API int _setSameLRHumanMoveList(int object, const char* name, int part, int key);

/* Adds (dx, dy, dz) to the key's root position. */
ZOVRIK_API int _movVectorHumanMoveList(int object, const char* name, int key, ZReal dx, ZReal dy,
                                       ZReal dz);

/* Sets the key's root position to 0, 0, 0. */
ZOVRIK_API int _InitVectorHumanMoveList(int object, const char* name, int key);

/* ---- MOV files ----------------------------------------------------------------------- */

/* Appends the motions of a "MOV000", "MOV001" or "MOV002" file. 1; or 0, appending nothing, for
   an unknown first line, at the first line that cannot be read or parsed, for a "MOV002" file
   without its end line, a name equal to an end line, or counts above 10000 or beyond what the
   file can hold. */
ZOVRIK_API int _LoadMOV(int object, const char* file);

/* Writes the motion list as a "MOV002" file; an empty list writes no file. The file is
   replaced only when the whole text was written; otherwise "ファイル：%sに書き込めません。" is
   shown and the old file stays. */
ZOVRIK_API void _SaveMOV(int object, const char* file);

/* ---- The motion at a time -------------------------------------------------------------- */

/* The named motion at seconds × the object's speed, which becomes the object's play time:
   the first min(n, part count) rotations (unit length, w not negative) and the root
   position; rotations from the part count up to n - 1 are the identity. A repeating motion
   is a periodic series through its keys (key k at k × period / keys); any other runs through
   its keys by quintic segments (key k at k × period / (keys - 1)) and starts again at key 0.
   The object's motion player is left prepared for the motion (prepared again only after the
   motion changed). 0, writing nothing, for a missing motion, one without keys or parts, or a
   period not above 0. */
ZOVRIK_API int _GetPauseVectorHMLatTime(int object, ZReal seconds, const char* name, int n,
                                        ZReal* rotations, ZReal* root3);

/* ---- P3D files ----------------------------------------------------------------------- */

/* Writes the model, the motion list (when not empty) and the pose list (when not empty) as
   one P3D file of "HML003", "MOV002" and "HPS002" blocks. The file is replaced only when the
   whole text was written; otherwise "ファイル：%sに書き込めません。" is shown and the old file
   stays. _LoadObject reads such files. */
ZOVRIK_API void _SaveP3D(int object, const char* file);

/* ---- Interchange files (extras beyond the 85 exports the editor binds) ------------------ */

/* Exports a human model object as glTF 2.0: binary (.glb) unless the file name ends in
   ".gltf" (any case), in which case the JSON goes to that file and the buffer to the same name
   ending in ".bin". The files are right-handed, y up (+Z forward, +X the figure's left), in the
   engine's unit (metres). One node per part, hinged at its joint and holding the part's meshes
   (one primitive per face colour, each colour a material); the standard pose is the rest pose;
   every motion that can be played is one animation over one period (a rotation channel per
   part, a translation channel per root part), sampled so that interpolation stays within
   0.1 degree of _GetPauseVectorHMLatTime; every named pose is a one-key animation. Names are
   UTF-8 and unique in the file. Each file is replaced only when it was written whole. Result 1,
   or 0: silently for an index that names no human model, after a message for a model without
   parts or with a cyclic parent chain and for a file that cannot be written. The object is
   not changed. */
ZOVRIK_API int _SaveGLTF(int object, const char* path);

/* Exports one motion of a human model object as BVH at framesPerSecond (1 to 1000): the part
   hierarchy with joint offsets (y up, as _SaveGLTF), position channels on the root and
   rotation channels Z, X, Y on every joint, frames every 1 / framesPerSecond seconds over one
   period ([0, period) for a repeating motion, [0, period] for one that is not). Joint names
   that are not plain ASCII letters, digits and underscores are written as part<index>, the
   part's name in a comment line "# part<index>: name" after the frames (readers such as
   Assimp refuse comments inside the hierarchy); names are unique.
   Several root parts hang under one more root joint, "figure". Result 1, or 0: silently for
   an index that names no human model, after a message for a missing or unplayable motion, a
   rate outside 1 to 1000, more than 1,000,000 frames, a model without parts or with a cyclic
   chain, and a file that cannot be written (the old file stays). The object is not changed. */
ZOVRIK_API int _SaveBVH(int object, const char* motionName, int framesPerSecond, const char* path);

#endif /* ZOVRIK3D_H */
