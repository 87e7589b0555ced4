<?xml version="1.0" encoding="GB2312"?>
<DefaultList>
  <PlayerList>
    <LIST Path="/music/a &amp; b.mp3" Title="Song &lt;1&gt;" Artist="Band" Url="0" Ltime="0.0023148148148148147"/>
    <LIST Path="http://host/s?x=1&amp;y=2" Title="Stream" Artist="" Url="1" Ltime="0"/>
    <LIST Path="/music/c.ogg" Title="C" Artist="&#127925;" Url="True" Ltime="1.15740740740741E-5"/>
  </PlayerList>
</DefaultList>
