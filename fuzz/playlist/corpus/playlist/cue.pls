<?xml version="1.0" encoding="GB2312"?>
<DefaultList>
  <PlayerList>
    <LIST Path="/m/a.flac" Title="t" Artist="" Url="0" Ltime="0.001" CueTrack="2" CueStart="61.5" CueEnd="200"/>
  </PlayerList>
</DefaultList>
