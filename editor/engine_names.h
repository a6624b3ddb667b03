/*
 * Two X-macro lists of the engine exports the editor requires. The binding applies them to declare
 * the EngineApi members, resolve each symbol, test it and build the required-name table, so all
 * four stay in the same order. Stage 1 is resolved and tested in full before stage 2, and a
 * missing name in either fails the whole binding. Names must match the engine's exports exactly,
 * less the leading underscore.
 */
#pragma once
// The engine's exports the editor requires, in the order the binding resolves them after "_Ver":
// stage 1, then stage 2. Each list applies X to every name without its leading underscore.

#define VELQUIST_ENGINE_STAGE1(X)                                                               \
    X(Init3DWindow) X(GetCopyRight) X(Render3D) X(Render3DatTime) X(Ceck3D) X(SetLight)        \
    X(SetLightEnvironment) X(SetBack) X(SetZoom) X(LoadObject) X(MakeObjectPlane)              \
    X(MakeObjectSphere) X(LoadObjectRok) X(LoadObjectRokAxis) X(SampleModel) X(DelObject)      \
    X(GetCommadName) X(SetCommadName) X(SetObjectPA) X(SetObjectPAScale) X(Scale) X(SetSpeed)  \
    X(SaveX) X(SetCamera) X(SetLightVector) X(GetDimension) X(SetMouseMode)                    \
    X(GetCameraOffsetPA) X(UpdateByMouse) X(GetDropFileName)

// Resolved only once every stage-1 name is present. Adding a name here makes it required, so an
// engine lacking it will no longer bind at all.
#define VELQUIST_ENGINE_STAGE2(X)                                                                \
    X(LoadObjectGroupsRok) X(GetnGroup) X(CheckGroup) X(RokPause) X(DspOnlyGroups)              \
    X(DspOnlyParts) X(InitPause) X(StandardPause) X(ModifyPartsGroup) X(GetPart) X(NewHML)      \
    X(EnableMark) X(DisableMark) X(tranMarkABS) X(rotPartABS) X(setSameLR) X(LoadHML)           \
    X(GetHMLStatus) X(SaveHML) X(LoadHPS) X(GetHumanPauseListName) X(getHumanPause) X(SaveHPS)  \
    X(addNewHumanPauseList) X(ChangeHumanPauseListName) X(rotPartABSHumanPauseList) X(LoadMOV)  \
    X(GetHumanMoveListName) X(GetHumanMoveListCycle) X(GetHumanMoveListPeriod) X(PauseVector)   \
    X(getPauseVectorHML) X(SaveMOV) X(ChangeHumanMoveListName) X(AddHumanMoveListNew)           \
    X(setHumanMoveListPeriod) X(setSameLRHumanMoveList) X(rotPartABSHumanMoveList)              \
    X(InitPartABSHumanMoveList) X(movVectorHumanMoveList) X(InitVectorHumanMoveList) X(StopMove) \
    X(SaveP3D) X(DeleteHumanPauseListName) X(DeleteHumanMoveListName) X(EnableMarkP)            \
    X(SetMHLScale) X(ModHML) X(GetHML) X(GetHumanMoveListWaveFlg) X(SetHumanMoveListWaveFlg)    \
    X(SetHumanPause) X(GetPauseVectorHMLatTime) X(SetPauseVectorHML)
