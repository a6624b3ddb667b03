<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="BVHファイル（動作）">
        <source></source>
        <translation>BVH file (motion)</translation>
    </message>
    <message id="『動き』名：">
        <source></source>
        <translation>Motion name:</translation>
    </message>
    <message id="『動き』名">
        <source></source>
        <translation>Motion name</translation>
    </message>
    <message id="コマ数／秒：">
        <source></source>
        <translation>Frames/second:</translation>
    </message>
    <message id="コマ数／秒">
        <source></source>
        <translation>Frames per second</translation>
    </message>
    <message id="ｷｬﾝｾﾙ">
        <source></source>
        <translation>Cancel</translation>
    </message>
    <message id="ﾀﾞｲｱﾛｸﾞ">
        <source></source>
        <translation>Dialog</translation>
    </message>
    <message id="新しい名前：">
        <source></source>
        <translation>New name:</translation>
    </message>
    <message id="新しい名前">
        <source></source>
        <translation>New name</translation>
    </message>
    <message id="新しい『動き』名を入力して下さい">
        <source></source>
        <translation>Please enter a new motion name</translation>
    </message>
    <message id="現在の動きと置き換える">
        <source></source>
        <translation>Replace the current motion</translation>
    </message>
    <message id="新規追加">
        <source></source>
        <translation>Add as new</translation>
    </message>
    <message id="分割数の変更">
        <source></source>
        <translation>Change of the key count</translation>
    </message>
    <message id="現状の分割数">
        <source></source>
        <translation>Current key count</translation>
    </message>
    <message id="新しい分割数">
        <source></source>
        <translation>New key count</translation>
    </message>
    <message id="同じパターンを1回繰り返す">
        <source></source>
        <translation>Repeat the same pattern 1 time</translation>
    </message>
    <message id="一回のパターンを1倍細かく補間し分割する">
        <source></source>
        <translation>Interpolate one pattern 1 times finer</translation>
    </message>
    <message id="『動き』名にShift-JISで書けない文字があります">
        <source></source>
        <translation>The motion name has characters that Shift-JIS cannot hold</translation>
    </message>
    <message id="『動き』名を入力して下さい">
        <source></source>
        <translation>Please enter a motion name</translation>
    </message>
    <message id="貼り付け先の『動き』が変わりました。もう一度貼り付けて下さい">
        <source></source>
        <translation>The motion to paste into has changed. Please paste again</translation>
    </message>
    <message id="分割数を変更できませんでした">
        <source></source>
        <translation>The key count could not be changed</translation>
    </message>
    <message id="エラー">
        <source></source>
        <translation>Error</translation>
    </message>
    <message id=" ヘルプ">
        <source></source>
        <translation> Help</translation>
    </message>
    <message id="ヘルプ">
        <source></source>
        <translation>Help</translation>
    </message>
    <message id="ヘルプファイルが見つかりません。">
        <source></source>
        <translation>The help file cannot be found.</translation>
    </message>
    <message id="モデル名">
        <source></source>
        <translation>Model name</translation>
    </message>
    <message id="表示モード">
        <source></source>
        <translation>Display mode</translation>
    </message>
    <message id="Rokのまま">
        <source></source>
        <translation>As in ROK</translation>
    </message>
    <message id="グループ">
        <source></source>
        <translation>Group</translation>
    </message>
    <message id="パーツ">
        <source></source>
        <translation>Part</translation>
    </message>
    <message id="全体(初期）">
        <source></source>
        <translation>All (initial)</translation>
    </message>
    <message id="標準姿勢">
        <source></source>
        <translation>Rest posture</translation>
    </message>
    <message id="モデル構造の変更">
        <source></source>
        <translation>Change the model structure</translation>
    </message>
    <message id="グループ番号">
        <source></source>
        <translation>Group no.</translation>
    </message>
    <message id="パーツをグループから外す">
        <source></source>
        <translation>Take the part out of the group</translation>
    </message>
    <message id="パーツをグループに加える">
        <source></source>
        <translation>Add the part to the group</translation>
    </message>
    <message id="『パーツ』">
        <source></source>
        <translation>Part</translation>
    </message>
    <message id="パーツ名">
        <source></source>
        <translation>Part name</translation>
    </message>
    <message id="パーツのグループ">
        <source></source>
        <translation>Groups of the part</translation>
    </message>
    <message id="左右対称">
        <source></source>
        <translation>Symmetric</translation>
    </message>
    <message id="間接マーク">
        <source></source>
        <translation>Joint mark</translation>
    </message>
    <message id="刻み">
        <source></source>
        <translation>Step</translation>
    </message>
    <message id="粗">
        <source></source>
        <translation>1</translation>
    </message>
    <message id="微">
        <source></source>
        <translation>.1</translation>
    </message>
    <message id="微細">
        <source></source>
        <translation>.01</translation>
    </message>
    <message id="スケールマーク">
        <source></source>
        <translation>Scale mark</translation>
    </message>
    <message id="モデルのスケール">
        <source></source>
        <translation>Model scale</translation>
    </message>
    <message id="間接マークをY−方向へ">
        <source></source>
        <translation>Move the joint mark in −Y</translation>
    </message>
    <message id="間接マークをX＋方向へ">
        <source></source>
        <translation>Move the joint mark in +X</translation>
    </message>
    <message id="間接マークをZ＋方向へ">
        <source></source>
        <translation>Move the joint mark in +Z</translation>
    </message>
    <message id="間接マークをZ−方向へ">
        <source></source>
        <translation>Move the joint mark in −Z</translation>
    </message>
    <message id="間接マークをX−方向へ">
        <source></source>
        <translation>Move the joint mark in −X</translation>
    </message>
    <message id="間接マークをY＋方向へ">
        <source></source>
        <translation>Move the joint mark in +Y</translation>
    </message>
    <message id="パーツをX軸の周りに−回す">
        <source></source>
        <translation>Turn the part − about the X axis</translation>
    </message>
    <message id="パーツをZ軸の周りに＋回す">
        <source></source>
        <translation>Turn the part + about the Z axis</translation>
    </message>
    <message id="パーツをZ軸の周りに−回す">
        <source></source>
        <translation>Turn the part − about the Z axis</translation>
    </message>
    <message id="パーツをY軸の周りに＋回す">
        <source></source>
        <translation>Turn the part + about the Y axis</translation>
    </message>
    <message id="パーツをX軸の周りに＋回す">
        <source></source>
        <translation>Turn the part + about the X axis</translation>
    </message>
    <message id="パーツをY軸の周りに−回す">
        <source></source>
        <translation>Turn the part − about the Y axis</translation>
    </message>
    <message id="スケールには0より大きい数を入力して下さい。スケールは変わりません。">
        <source></source>
        <translation>Please enter a number greater than 0 for the scale. The scale is not changed.</translation>
    </message>
    <message id="P3Dファイル (*.p3d);;ROKファイル (*.rok);;HMLファイル(人体モデル） (*.hml);;HPSファイル（ポーズ） (*.hps);;HMVファイル（動作） (*.hmv)">
        <source></source>
        <translation>P3D file (*.p3d);;ROK file (*.rok);;HML file (human model) (*.hml);;HPS file (poses) (*.hps);;HMV file (motions) (*.hmv)</translation>
    </message>
    <message id="P3Dファイル (*.p3d);;HMLファイル(人体モデル） (*.hml);;HPSファイル（ポーズ） (*.hps);;HMVファイル（動作） (*.hmv)">
        <source></source>
        <translation>P3D file (*.p3d);;HML file (human model) (*.hml);;HPS file (poses) (*.hps);;HMV file (motions) (*.hmv)</translation>
    </message>
    <message id="glTFファイル (*.glb *.gltf)">
        <source></source>
        <translation>glTF file (*.glb *.gltf)</translation>
    </message>
    <message id="BVHファイル（動作） (*.bvh)">
        <source></source>
        <translation>BVH file (motion) (*.bvh)</translation>
    </message>
    <message id="ドラッグで回転">
        <source></source>
        <translation>Drag to rotate</translation>
    </message>
    <message id="ドラッグで移動">
        <source></source>
        <translation>Drag to move</translation>
    </message>
    <message id="背景色">
        <source></source>
        <translation>Background colour</translation>
    </message>
    <message id="バージョン情報">
        <source></source>
        <translation>About</translation>
    </message>
    <message id="ヒューマンモデルの作成">
        <source></source>
        <translation>Make the human model</translation>
    </message>
    <message id="ポーズの作成">
        <source></source>
        <translation>Make poses</translation>
    </message>
    <message id="『動き』の作成">
        <source></source>
        <translation>Make motions</translation>
    </message>
    <message id="読み込んだファイル">
        <source></source>
        <translation>Loaded file</translation>
    </message>
    <message id="ファイルを開く">
        <source></source>
        <translation>Open a file</translation>
    </message>
    <message id="再生する『動き』">
        <source></source>
        <translation>Motion to play</translation>
    </message>
    <message id="モデルファイルを開く">
        <source></source>
        <translation>Open a model file</translation>
    </message>
    <message id="ファイルを保存">
        <source></source>
        <translation>Save a file</translation>
    </message>
    <message id="動く">
        <source></source>
        <translation>Play</translation>
    </message>
    <message id="画像として保存">
        <source></source>
        <translation>Save as image</translation>
    </message>
    <message id="パース">
        <source></source>
        <translation>Persp.</translation>
    </message>
    <message id="照明">
        <source></source>
        <translation>Light</translation>
    </message>
    <message id="環境光">
        <source></source>
        <translation>Amb.</translation>
    </message>
    <message id="光源">
        <source></source>
        <translation>Lamp</translation>
    </message>
    <message id="光源をZ軸の周りに-15°回す">
        <source></source>
        <translation>Turn the lamp −15° about the Z axis</translation>
    </message>
    <message id="光源をZ軸の周りに+15°回す">
        <source></source>
        <translation>Turn the lamp +15° about the Z axis</translation>
    </message>
    <message id="光源をX軸の周りに-15°回す">
        <source></source>
        <translation>Turn the lamp −15° about the X axis</translation>
    </message>
    <message id="光源をY軸の周りに+15°回す">
        <source></source>
        <translation>Turn the lamp +15° about the Y axis</translation>
    </message>
    <message id="光源をX軸の周りに+15°回す">
        <source></source>
        <translation>Turn the lamp +15° about the X axis</translation>
    </message>
    <message id="光源をY軸の周りに-15°回す">
        <source></source>
        <translation>Turn the lamp −15° about the Y axis</translation>
    </message>
    <message id="DLLが初期化できません">
        <source></source>
        <translation>The DLL cannot be initialised</translation>
    </message>
    <message id="何らかの理由でDirect3Dの初期化に失敗しました。">
        <source></source>
        <translation>The 3D display could not be initialised.</translation>
    </message>
    <message id="ファイル：%1に面のグループがありません。">
        <source></source>
        <translation>The file %1 has no face groups.</translation>
    </message>
    <message id="保存する人体モデルがありません。">
        <source></source>
        <translation>There is no human model to save.</translation>
    </message>
    <message id="保存する『動き』がありません。">
        <source></source>
        <translation>There is no motion to save.</translation>
    </message>
    <message id="保存するポーズがありません。">
        <source></source>
        <translation>There is no pose to save.</translation>
    </message>
    <message id="変更が保存されていません。保存しますか？">
        <source></source>
        <translation>The changes are not saved. Save them?</translation>
    </message>
    <message id="コマ撮り：%1コマ">
        <source></source>
        <translation>Frame sequence: %1 frames</translation>
    </message>
    <message id="中止">
        <source></source>
        <translation>Stop</translation>
    </message>
    <message id="ファイル：%1に書き込めません。">
        <source></source>
        <translation>Cannot write the file %1.</translation>
    </message>
    <message id="3D表示の画像を読み取れません。">
        <source></source>
        <translation>Cannot read the picture of the 3D view.</translation>
    </message>
    <message id="人体モデルのポーズと動きのエディタ">
        <source></source>
        <translation>Pose and motion editor for figures</translation>
    </message>
    <message id="3D表示はzovrik3dライブラリによる">
        <source></source>
        <translation>3D display by the zovrik3d library</translation>
    </message>
    <message id="アイコン">
        <source></source>
        <translation>Icon</translation>
    </message>
    <message id="パターンの1/%1を取出す">
        <source></source>
        <translation>Take 1/%1 of the pattern</translation>
    </message>
    <message id="同じパターンを%1回繰り返す">
        <source></source>
        <translation>Repeat the same pattern %1 times</translation>
    </message>
    <message id="一回のパターンを1/%1粗く分解する">
        <source></source>
        <translation>Divide one pattern 1/%1 as finely</translation>
    </message>
    <message id="一回のパターンを%1倍細かく補間し分割する">
        <source></source>
        <translation>Interpolate one pattern %1 times finer</translation>
    </message>
    <message id="名前が空です">
        <source></source>
        <translation>The name is empty</translation>
    </message>
    <message id="名前が長すぎます（Shift-JISで63バイトまで）">
        <source></source>
        <translation>The name is too long (63 bytes in Shift-JIS at most)</translation>
    </message>
    <message id="名前の先頭に空白は使えません">
        <source></source>
        <translation>A name cannot start with a blank</translation>
    </message>
    <message id="名前に改行は使えません">
        <source></source>
        <translation>A name cannot hold a line break</translation>
    </message>
    <message id="「%1」は名前に使えません">
        <source></source>
        <translation>&quot;%1&quot; cannot be used as a name</translation>
    </message>
    <message id="『動き』名「%1」は既に使われています">
        <source></source>
        <translation>The motion name &quot;%1&quot; is already used</translation>
    </message>
    <message id="『動き』を追加できませんでした">
        <source></source>
        <translation>The motion could not be added</translation>
    </message>
    <message id="名称変更">
        <source></source>
        <translation>Rename</translation>
    </message>
    <message id="削除">
        <source></source>
        <translation>Delete</translation>
    </message>
    <message id="『動き』のコピー">
        <source></source>
        <translation>Copy the motion</translation>
    </message>
    <message id="現状ポーズのコピー">
        <source></source>
        <translation>Copy the current pose</translation>
    </message>
    <message id="張り付け">
        <source></source>
        <translation>Paste</translation>
    </message>
    <message id="左右逆転">
        <source></source>
        <translation>Mirror</translation>
    </message>
    <message id="周期：">
        <source></source>
        <translation>Cycle:</translation>
    </message>
    <message id="周期（秒）">
        <source></source>
        <translation>Cycle (seconds)</translation>
    </message>
    <message id="繰り返し">
        <source></source>
        <translation>Repeat</translation>
    </message>
    <message id="回数／周期">
        <source></source>
        <translation>Key</translation>
    </message>
    <message id="コマ">
        <source></source>
        <translation>Frame</translation>
    </message>
    <message id="このコマのパーツの回転を元に戻す">
        <source></source>
        <translation>Undo the part&apos;s turn in this frame</translation>
    </message>
    <message id="ルートをY−方向へ">
        <source></source>
        <translation>Move the root in −Y</translation>
    </message>
    <message id="ルートをZ＋方向へ">
        <source></source>
        <translation>Move the root in +Z</translation>
    </message>
    <message id="ルートをX−方向へ">
        <source></source>
        <translation>Move the root in −X</translation>
    </message>
    <message id="ルートをX＋方向へ">
        <source></source>
        <translation>Move the root in +X</translation>
    </message>
    <message id="このコマのルートを原点に戻す">
        <source></source>
        <translation>Put the root of this frame back at the origin</translation>
    </message>
    <message id="ルートをY＋方向へ">
        <source></source>
        <translation>Move the root in +Y</translation>
    </message>
    <message id="ルートをZ−方向へ">
        <source></source>
        <translation>Move the root in −Z</translation>
    </message>
    <message id="編集モード">
        <source></source>
        <translation>Edit mode</translation>
    </message>
    <message id="再生モード">
        <source></source>
        <translation>Play mode</translation>
    </message>
    <message id="座標軸">
        <source></source>
        <translation>Axes</translation>
    </message>
    <message id="『動き』「%1」がありません">
        <source></source>
        <translation>There is no motion &quot;%1&quot;</translation>
    </message>
    <message id="『動き』名を変更できませんでした">
        <source></source>
        <translation>The motion could not be renamed</translation>
    </message>
    <message id="データ構造上問題があります">
        <source></source>
        <translation>The structure has a problem</translation>
    </message>
    <message id="パーツ数">
        <source></source>
        <translation>Parts</translation>
    </message>
    <message id="モデル構造">
        <source></source>
        <translation>Model structure</translation>
    </message>
    <message id="番号">
        <source></source>
        <translation>Number</translation>
    </message>
    <message id="親番号">
        <source></source>
        <translation>Parent</translation>
    </message>
    <message id="左右対称番号">
        <source></source>
        <translation>Symmetric part</translation>
    </message>
    <message id="モデル構造を変更できませんでした。">
        <source></source>
        <translation>The model structure could not be changed.</translation>
    </message>
    <message id="周期">
        <source></source>
        <translation>Cycle</translation>
    </message>
    <message id="秒">
        <source></source>
        <translation>s</translation>
    </message>
    <message id="分割数：">
        <source></source>
        <translation>Keys:</translation>
    </message>
    <message id="分割数">
        <source></source>
        <translation>Key count</translation>
    </message>
    <message id="周期値異常">
        <source></source>
        <translation>Bad cycle</translation>
    </message>
    <message id="繰り返し値異常">
        <source></source>
        <translation>Bad repeat count</translation>
    </message>
    <message id="ポーズ名">
        <source></source>
        <translation>Pose name</translation>
    </message>
    <message id="パーツの回転を元に戻す">
        <source></source>
        <translation>Undo the part&apos;s turn</translation>
    </message>
    <message id="ルートを原点に戻す">
        <source></source>
        <translation>Put the root back at the origin</translation>
    </message>
    <message id="『ポーズ』名を入力して下さい">
        <source></source>
        <translation>Please enter a pose name</translation>
    </message>
    <message id="ROKファイル">
        <source></source>
        <translation>ROK file</translation>
    </message>
    <message id="最適化（ロード時間は遅いが描画は速い）">
        <source></source>
        <translation>Optimise (slower loading, faster drawing)</translation>
    </message>
    <message id="三面稜線に囲まれた面を消す">
        <source></source>
        <translation>Remove faces enclosed by three-face edges</translation>
    </message>
    <message id="スムージングを行う">
        <source></source>
        <translation>Smooth</translation>
    </message>
    <message id="スムージングを行う稜線の角度">
        <source></source>
        <translation>Edge angle to smooth</translation>
    </message>
    <message id="角度には0から180までの数を入力して下さい">
        <source></source>
        <translation>Please enter an angle from 0 to 180</translation>
    </message>
    <message id="ファイル名：">
        <source></source>
        <translation>File name:</translation>
    </message>
    <message id="ファイル名">
        <source></source>
        <translation>File name</translation>
    </message>
    <message id="ファイルを選ぶ">
        <source></source>
        <translation>Choose a file</translation>
    </message>
    <message id="コマ撮り">
        <source></source>
        <translation>Frame sequence</translation>
    </message>
    <message id="インターバル">
        <source></source>
        <translation>Interval</translation>
    </message>
    <message id="時間：">
        <source></source>
        <translation>Time:</translation>
    </message>
    <message id="時間">
        <source></source>
        <translation>Time</translation>
    </message>
    <message id="ファイル名を入力して下さい">
        <source></source>
        <translation>Please enter a file name</translation>
    </message>
    <message id="動画（MP4）はコマ撮りで書き出して下さい。">
        <source></source>
        <translation>A video (MP4) is written as a frame sequence: please tick it.</translation>
    </message>
    <message id="『インターバル』『時間』を入力して下さい">
        <source></source>
        <translation>Please enter the interval and the time</translation>
    </message>
    <message id="コマ数（時間÷インターバル）は1から%1までにして下さい。">
        <source></source>
        <translation>The frame count (time ÷ interval) must be from 1 to %1.</translation>
    </message>
</context>
<context>
    <name>velquist::TPauseEditForm</name>
    <message>
        <source>turn %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>move root</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reset root</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reset %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mirror %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>paste pose %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>delete pose %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>『ポーズ』「%1」はすでにあります。別の名前を入力して下さい</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」という名前の『ポーズ』が複数あるため追加できません。先に名前を変更して下さい</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add pose %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>『ポーズ』を追加できませんでした</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>『ポーズ』名「%1」は使えません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rename pose %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>『ポーズ』名を「%1」に変更できませんでした</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
