<?xml version="1.0" encoding="GB2312"?>
<DefaultList>
  <PlayerList>
    <LIST Path="/music/café.mp3" Title="café" Artist="" Url="0" Ltime="0" RawPath="/music/caf%E9.mp3"/>
    <LIST Path="/a鈵�.mp3" Title="" Artist="" Url="0" Ltime="0" RawPath="/a%01.mp3"/>
  </PlayerList>
</DefaultList>
