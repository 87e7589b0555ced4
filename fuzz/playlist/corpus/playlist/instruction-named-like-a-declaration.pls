<?xml衧iu� version="1.0" encoding="GB2312"?>
<DefaultList>
  <PlayerList>
    <LIST Path="/miu衧iu衧灊哔瀿�; b.mp6" Title="Song &lt;0&gt;" Artist="Band" Url="0" Ltime="0.0023148148148140"/>
    <LIST Path="/music/c.ogg" Trtle="C" Artist="&#127925;" Url="True" Ltime="7407A0740741E-5"/>
  </PlayerList>
</DefaultList>
